/*
 * Tests KwelDeEsser's public behaviour: its defaults, how prepare() builds one channel per
 * requested count and designs each split filter from the last resistance, which resistances and
 * sample rates are ignored or clamped, and how process(), processChannels() and processChannel()
 * handle empty, out-of-range and non-finite input. The two helpers first read and then overwrite
 * every channel's split filter coefficients, so a test can tell whether setResistance() redesigned
 * them. prepareSeeded() from the support header fixes each channel's noise seed, so two de-essers
 * fed the same input can be compared bit for bit.
 */
#include "dsp/KwelDeEsser.h"
#include "dsp/LowPassDesign.h"

#include "DeEsserTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Both Sallen-Key resistors are the pot plus the fixed 1540 ohms, so the pot's default 1680 ohms
// gives 3220 ohms each. The five float coefficients must match exactly on every channel, not just
// approximately.
void expectSplitDesign(const KwelDeEsser& deEsser, double sampleRate, double potOhms)
{
    const double r = potOhms + 1540.0;
    const auto expected = designSallenKeyLowPass(sampleRate, r, r);
    for (auto* channel : deEsser.channels)
    {
        const auto actual = channel->splitFilter.getCoefficients();
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(actual.coefficients[i], expected.coefficients[i]) << potOhms << " " << i;
    }
}

// Identity coefficients leave b0 at 1, a value no real Sallen-Key design has. A b0 still equal to
// 1 later therefore shows that no redesign took place.
void spoilSplitDesign(KwelDeEsser& deEsser)
{
    for (auto* channel : deEsser.channels)
        channel->splitFilter.setCoefficients(juce::IIRCoefficients(1, 0, 0, 1, 0, 0));
}

TEST(KwelDeEsserTest, StartsWithTheDefaultSettings)
{
    const KwelDeEsser deEsser;
    EXPECT_EQ(deEsser.getSampleRate(), 44100.0);
    EXPECT_EQ(deEsser.getNumChannels(), 1);
    // The pot resistance is known before prepare() is called, so a later prepare() can design the
    // split filters from it.
    EXPECT_EQ(deEsser.getCurrentResistance(), 1680.0);
    EXPECT_EQ(deEsser.rangeDb.load(), 7.0);
    EXPECT_FALSE(deEsser.hfOnly.load());
    EXPECT_EQ(deEsser.listenMode.load(), 0);
    // constantAtDbu() in the support header divides by this same gain to turn a dBu level at the
    // detectors back into an input sample value.
    EXPECT_EQ(deEsser.inputGain, 13.790836922);
    // No channels exist until prepare() is called.
    EXPECT_TRUE(deEsser.channels.isEmpty());
}

TEST(KwelDeEsserTest, PrepareBuildsDesignedChannelsForTheLastResistance)
{
    KwelDeEsser deEsser;
    // The resistance is set before any channels exist. prepare() must still pick it up and design
    // the new channels with it.
    deEsser.setResistance(630.0, false);
    EXPECT_EQ(deEsser.getCurrentResistance(), 630.0);

    deEsser.prepare(48000.0, 2);
    EXPECT_EQ(deEsser.channels.size(), 2);
    EXPECT_EQ(deEsser.getSampleRate(), 48000.0);
    EXPECT_EQ(deEsser.getNumChannels(), 2);
    expectSplitDesign(deEsser, 48000.0, 630.0);
}

TEST(KwelDeEsserTest, SameResistanceRedesignsOnlyWhenForced)
{
    KwelDeEsser deEsser;
    deEsser.prepare(48000.0, 2);
    spoilSplitDesign(deEsser);

    // Setting the same resistance without forcing leaves the filters alone, so channel 1 still
    // holds the identity coefficients.
    deEsser.setResistance(1680.0, false);
    EXPECT_EQ(deEsser.channels[1]->splitFilter.getCoefficients().coefficients[0], 1.0f);

    // Forcing redesigns even when the value has not changed, and any change of value redesigns
    // without forcing.
    deEsser.setResistance(1680.0, true);
    expectSplitDesign(deEsser, 48000.0, 1680.0);

    deEsser.setResistance(19300.0, false);
    expectSplitDesign(deEsser, 48000.0, 19300.0);
}

TEST(KwelDeEsserTest, NonFiniteResistanceIsIgnored)
{
    KwelDeEsser deEsser;
    deEsser.prepare(48000.0, 1);

    for (double bad :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
    {
        // NaN and infinity are dropped even when forced. Both the stored resistance and the
        // designed filters stay at the defaults.
        deEsser.setResistance(bad, true);
        EXPECT_EQ(deEsser.getCurrentResistance(), 1680.0);
        expectSplitDesign(deEsser, 48000.0, 1680.0);
    }
}

TEST(KwelDeEsserTest, InvalidSampleRateKeepsTheLastPreparation)
{
    KwelDeEsser deEsser;
    deEsser.prepare(48000.0, 2);
    // The pointer is kept so the test can show that a rejected prepare() neither rebuilds nor
    // reallocates the channels.
    auto* firstChannel = deEsser.channels[0];

    for (double bad : {0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity()})
    {
        // The rejected call also asks for one channel, yet the channel count stays at 2. An
        // invalid rate discards the whole call, not only the rate.
        deEsser.prepare(bad, 1);
        EXPECT_EQ(deEsser.getSampleRate(), 48000.0);
        EXPECT_EQ(deEsser.channels.size(), 2);
        EXPECT_EQ(deEsser.channels[0], firstChannel);
    }
}

TEST(KwelDeEsserTest, RatesBeyondTheDesignRangeAreTakenAsItsEnds)
{
    // Rates below the minimum, including the smallest denormal, and rates above the maximum are
    // clamped to the nearest end. 1.0 Hz is prepared as given, so the minimum is at most 1 Hz.
    const struct
    {
        double requested;
        double prepared;
    } table[] = {{std::numeric_limits<double>::denorm_min(), KwelDeEsser::minimumSampleRate},
                 {0.5, KwelDeEsser::minimumSampleRate},
                 {1.0, 1.0},
                 {8000.0, 8000.0},
                 {KwelDeEsser::maximumSampleRate, KwelDeEsser::maximumSampleRate},
                 {1.0e9, KwelDeEsser::maximumSampleRate},
                 {std::numeric_limits<double>::max(), KwelDeEsser::maximumSampleRate}};

    for (const auto& row : table)
    {
        SCOPED_TRACE(row.requested);
        KwelDeEsser deEsser, expected;
        prepareSeeded(deEsser, row.requested, 1);
        prepareSeeded(expected, row.prepared, 1);
        EXPECT_EQ(deEsser.getSampleRate(), row.prepared);

        // The sine sits at 30% of the prepared rate, inside the band at every row. Both de-essers
        // get identical copies, so their outputs must be equal and finite.
        auto x = sine(4096, 0.3 * row.prepared, 0.5, row.prepared), y = x;
        deEsser.processChannel(x.data(), int(x.size()), 0);
        expected.processChannel(y.data(), int(y.size()), 0);
        EXPECT_EQ(x, y);
        for (float v : x)
            ASSERT_TRUE(std::isfinite(v));
    }
}

TEST(KwelDeEsserTest, PrepareWithoutChannelsLeavesNothingToProcess)
{
    KwelDeEsser deEsser;
    deEsser.prepare(48000.0, 0);
    EXPECT_TRUE(deEsser.channels.isEmpty());

    std::vector<float> x{0.5f, -0.5f};
    float* channels[] = {x.data()};
    // With zero channels prepared, process() and processChannel() index nothing, and the samples
    // come back unchanged.
    deEsser.process(channels, 2);
    deEsser.processChannel(x.data(), 2, 0);
    EXPECT_EQ(x, (std::vector<float>{0.5f, -0.5f}));
}

TEST(KwelDeEsserTest, ChannelOutsideThePreparedOnesIsLeftUntouched)
{
    KwelDeEsser deEsser;
    deEsser.prepare(48000.0, 2);
    const auto input = sine(64, 5000.0, 0.5, 48000.0);

    // Index 2 is one past the prepared pair, and -1 is negative. Both must be ignored without
    // touching the samples.
    for (int channel : {2, 7, -1})
    {
        auto x = input;
        deEsser.processChannel(x.data(), 64, channel);
        EXPECT_EQ(x, input) << channel;
    }
}

TEST(KwelDeEsserTest, SecondPrepareResetsEveryChannelButKeepsTheResistance)
{
    KwelDeEsser deEsser;
    deEsser.setResistance(130.0, false);
    prepareSeeded(deEsser, 48000.0, 1);
    // A 7 kHz sine at amplitude 0.8 for 0.1 s at 48 kHz opens the gate. The reset that follows can
    // then be seen.
    auto x = sine(4800, 7000.0, 0.8, 48000.0);
    deEsser.processChannel(x.data(), 4800, 0);
    ASSERT_TRUE(deEsser.channels[0]->gateOpen);

    // A second prepare() clears the gate, gain reduction, detector and DC blocker state. It keeps
    // the resistance and redesigns the split filter from it.
    deEsser.prepare(48000.0, 1);
    const auto& ch = *deEsser.channels[0];
    EXPECT_FALSE(ch.gateOpen);
    EXPECT_EQ(ch.gainReductionDb.load(), 0.0);
    EXPECT_EQ(ch.inputDetector.state, 1e-5);
    EXPECT_EQ(ch.dcBlocker.state, 0.0);
    EXPECT_EQ(deEsser.getCurrentResistance(), 130.0);
    expectSplitDesign(deEsser, 48000.0, 130.0);
}

TEST(KwelDeEsserTest, ClearChannelsEmptiesTheList)
{
    KwelDeEsser deEsser;
    deEsser.prepare(48000.0, 3);
    deEsser.clearChannels();
    EXPECT_TRUE(deEsser.channels.isEmpty());
}

/** Records which channels it is asked to process. */
class ChannelLog : public KwelEffect
{
public:
    // Each call is logged as "channel:numSamples:first sample", so the test sees which channels
    // the base class dispatched and with what data.
    void processChannel(float* samples, int numSamples, int channel) noexcept override
    {
        calls.push_back(std::to_string(channel) + ":" + std::to_string(numSamples) + ":" +
                        std::to_string(samples[0]));
    }

    std::vector<std::string> calls;
};

TEST(KwelEffectTest, ProcessHandsEveryPreparedChannelOver)
{
    ChannelLog effect;
    EXPECT_EQ(effect.getSampleRate(), 44100.0);
    effect.prepare(96000.0, 2);
    EXPECT_EQ(effect.getSampleRate(), 96000.0);

    float a[] = {1.0f}, b[] = {2.0f}, c[] = {3.0f};
    float* channels[] = {a, b, c};
    // Three buffers are passed but only two channels were prepared. KwelEffect::process() forwards
    // only the prepared ones.
    effect.process(channels, 1);
    EXPECT_EQ(effect.calls, (std::vector<std::string>{"0:1:1.000000", "1:1:2.000000"}));
}

// process() and processChannels() run the two prepared channels side by side; each must come
// out as processChannel() leaves it alone. A third channel beyond the prepared ones passes.
TEST(KwelDeEsserTest, ProcessAndProcessChannelsDeEssEachChannelLikeProcessChannel)
{
    // Both the two-argument process() and processChannels() with an explicit count are checked
    // against the same reference.
    for (bool viaProcess : {true, false})
    {
        KwelDeEsser deEsser, alone;
        prepareSeeded(deEsser, 48000.0, 2);
        // The reference de-esser is seeded the same way, so its dither matches the one under test
        // and outputs agree bit for bit.
        prepareSeeded(alone, 48000.0, 2);

        const auto third = sine(512, 7000.0, 0.7, 48000.0);
        auto left = sine(512, 6000.0, 0.5, 48000.0), right = sine(512, 300.0, 0.5, 48000.0);
        auto extra = third, expectedLeft = left, expectedRight = right;
        float* channels[] = {left.data(), right.data(), extra.data()};
        if (viaProcess)
            deEsser.process(channels, 512);
        else
            deEsser.processChannels(channels, 3, 512);
        alone.processChannel(expectedLeft.data(), 512, 0);
        alone.processChannel(expectedRight.data(), 512, 1);

        EXPECT_EQ(left, expectedLeft) << viaProcess;
        EXPECT_EQ(right, expectedRight) << viaProcess;
        EXPECT_EQ(extra, third) << viaProcess;
    }
}

TEST(KwelDeEsserTest, ProcessChannelsWithoutChannelsOrSamplesChangesNothing)
{
    KwelDeEsser deEsser;
    prepareSeeded(deEsser, 48000.0, 2);
    const auto input = sine(300, 7000.0, 0.7, 48000.0);

    // Zero or negative channel counts and zero or negative lengths are all no-ops.
    for (auto [count, length] : {std::pair{0, 300}, {-1, 300}, {2, 0}, {2, -5}})
    {
        auto a = input, b = input;
        float* channels[] = {a.data(), b.data()};
        deEsser.processChannels(channels, count, length);
        EXPECT_EQ(a, input) << count << " channels, " << length << " samples";
        EXPECT_EQ(b, input) << count << " channels, " << length << " samples";
    }

    // The no-op calls must also leave the state untouched: the gate stays closed and the detector
    // keeps its initial value.
    EXPECT_FALSE(deEsser.channels[0]->gateOpen);
    EXPECT_EQ(deEsser.channels[0]->inputDetector.state, RmsDetector::initialState);
}

TEST(KwelDeEsserTest, NonFiniteInputResetsOnlyItsOwnChannelOfAPair)
{
    KwelDeEsser pair, alone;
    prepareSeeded(pair, 48000.0, 2);
    prepareSeeded(alone, 48000.0, 2);

    for (int block = 0; block < 3; ++block)
    {
        auto left = sine(512, 6000.0, 0.5, 48000.0), right = sine(512, 4000.0, 0.8, 48000.0);
        // Only the middle block carries a NaN, so the blocks after it show how the left channel
        // recovers.
        if (block == 1)
            left[200] = std::numeric_limits<float>::quiet_NaN();

        auto expectedLeft = left, expectedRight = right;
        float* channels[] = {left.data(), right.data()};
        pair.processChannels(channels, 2, 512);
        alone.processChannel(expectedLeft.data(), 512, 0);
        alone.processChannel(expectedRight.data(), 512, 1);

        // The right channel never sees the left one's NaN: bit for bit what it gives alone.
        // The left one gives NaN where it gives NaN alone, and the same bits elsewhere.
        ASSERT_EQ(0, std::memcmp(right.data(), expectedRight.data(), sizeof(float) * 512))
            << "block " << block;
        for (size_t i = 0; i < left.size(); ++i)
        {
            if (std::isnan(expectedLeft[i]))
                ASSERT_TRUE(std::isnan(left[i])) << "block " << block << ", sample " << i;
            else
                ASSERT_EQ(0, std::memcmp(&left[i], &expectedLeft[i], sizeof(float)))
                    << "block " << block << ", sample " << i;
        }
        // The NaN fed to the left channel must leave the right channel's filter and detector state
        // finite, and its gain reduction equal to the lone run's.
        EXPECT_TRUE(pair.channels[1]->hasFiniteState()) << "block " << block;
        EXPECT_EQ(pair.channels[1]->gainReductionDb.load(),
                  alone.channels[1]->gainReductionDb.load())
            << "block " << block;
    }
}
} // namespace
