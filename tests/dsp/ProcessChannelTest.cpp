/*
 * Checks KwelDeEsser::processChannel one channel at a time, reading the channel's gate, detectors,
 * DC blocker and reported gain reduction between calls. Each instance is prepared through
 * prepareSeeded, so runs compared bit for bit add the same dither. The cases cover silence and the
 * gate's hysteresis. They also cover how the reduction follows the high band's excess over the
 * range and how each listen mode and the HF setting compose the output. Block splits, empty and
 * non-finite input, and when the scratch signals may allocate complete the set.
 */
#include "dsp/KwelDeEsser.h"

#include "AllocationCounter.h"
#include "DeEsserTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

class ProcessChannelTest : public ::testing::Test
{
protected:
    void SetUp() override { prepareSeeded(deEsser, rate, 1); }

    DeEsserChannel& channel() { return *deEsser.channels[0]; }

    KwelDeEsser deEsser;
};

TEST_F(ProcessChannelTest, SilenceComesOutAsTheScaledDitherWithoutReduction)
{
    std::vector<float> x(4800, 0.0f);
    processInBlocks(deEsser, x, 480);

    EXPECT_FALSE(channel().gateOpen);
    EXPECT_EQ(channel().gainReductionDb.load(), 0.0);
    // Digital silence does not leave the detectors at zero: both settle at sqrt(1e-5).
    EXPECT_NEAR(channel().inputDetector.state, std::sqrt(1e-5), 1e-10);
    EXPECT_NEAR(channel().highBandDetector.state, std::sqrt(1e-5), 1e-10);

    const auto peak = std::max_element(x.begin(), x.end(),
                                       [](float a, float b) { return std::abs(a) < std::abs(b); });
    // Only the small dither comes out: above 1e-6, so it is present at all, and at most 3.7e-6.
    EXPECT_LE(std::abs(*peak), 3.7e-6f);
    EXPECT_GT(std::abs(*peak), 1e-6f);
}

TEST_F(ProcessChannelTest, DifferenceOfSilenceIsExactlyZero)
{
    // In the difference mode silence yields exact zeros, so the dither seen in the normal output
    // never reaches this mode.
    deEsser.listenMode = KwelDeEsser::listenDifference;
    std::vector<float> x(2048, 0.0f);
    processInBlocks(deEsser, x, 512);
    for (float v : x)
        ASSERT_EQ(v, 0.0f);
}

struct GateCase
{
    double startDbu; // level that sets the gate's state first
    double levelDbu; // level that follows
    bool expectedOpen;
};

/** Names a case by its two levels, e.g. from_minus60dBu_to_minus35p5dBu. */
std::string caseName(const GateCase& c)
{
    // juce::String with one decimal place, then the replacements: -35.5 becomes minus35.5 and then
    // minus35p5, while -60.0 loses its .0 and becomes minus60.
    auto level = [](double dbu)
    {
        auto text = juce::String(dbu, 1).replace("-", "minus").replace(".0", "").replace(".", "p");
        return text.toStdString() + "dBu";
    };
    return "from_" + level(c.startDbu) + "_to_" + level(c.levelDbu);
}

void PrintTo(const GateCase& c, std::ostream* os)
{
    *os << caseName(c) << (c.expectedOpen ? " (open)" : " (closed)");
}

class GateTest : public ProcessChannelTest, public ::testing::WithParamInterface<GateCase>
{
};

TEST_P(GateTest, OpensAtMinus36AndClosesBelowMinus39Point5Dbu)
{
    const auto p = GetParam();
    auto first = constantAtDbu(9600, p.startDbu);
    processInBlocks(deEsser, first, 480);
    // The first level alone sets the starting state: open from -36 dBu upwards.
    ASSERT_EQ(channel().gateOpen, p.startDbu >= -36.0);

    auto then = constantAtDbu(9600, p.levelDbu);
    processInBlocks(deEsser, then, 480);
    EXPECT_EQ(channel().gateOpen, p.expectedOpen);

    if (!p.expectedOpen)
    {
        EXPECT_EQ(channel().gainReductionDb.load(), 0.0);
        deEsser.listenMode = 3; // no saturation: output = gain * input
        auto closed = constantAtDbu(480, p.levelDbu);
        const auto input = closed;
        // With the gate closed and mode 3, each sample must stay within 4e-6 of its input, a
        // margin just above the dither's 3.7e-6 peak, so the gain is 1.
        deEsser.processChannel(closed.data(), 480, 0);
        for (size_t i = 0; i < closed.size(); ++i)
            ASSERT_NEAR(closed[i], input[i], 4e-6f);
    }
}

// Once open, the gate stays open down to -39 dBu and closes at -40. Once closed, it stays closed
// at -36.5 and -37 and opens at -35.5.
INSTANTIATE_TEST_SUITE_P(
    Hysteresis, GateTest,
    ::testing::Values(GateCase{-60.0, -35.5, true}, GateCase{-60.0, -36.5, false},
                      GateCase{-30.0, -39.0, true}, GateCase{-30.0, -40.0, false},
                      GateCase{-30.0, -37.0, true}, GateCase{-40.0, -37.0, false}),
    [](const auto& info) { return caseName(info.param); });

/** Runs a steady hiss-like tone without reduction and returns the settled Lh - Lin in dB. */
double settledBandDifference(KwelDeEsser& deEsser, const std::vector<float>& tone)
{
    // A range of -200 dB puts the threshold Lin − range 200 dB above the input level, so the
    // detectors settle with nothing reduced.
    deEsser.rangeDb = -200.0;
    auto x = tone;
    processInBlocks(deEsser, x, 512);
    const auto& ch = *deEsser.channels[0];
    // Lh − Lin in dB, from the ratio of the two settled detector states.
    return 20.0 * std::log10(ch.highBandDetector.state / ch.inputDetector.state);
}

TEST_F(ProcessChannelTest, GainComputerReducesByTheExcessOverTheRange)
{
    deEsser.listenMode = 3;
    const auto tone = sine(9600, 9000.0, 0.3, rate);
    // With range = 4 − difference below, Lin − range = Lh − 4. The high band exceeds the threshold
    // by exactly 4 dB, and the gain should be 10^(−4/20) ≈ 0.631.
    const double difference = settledBandDifference(deEsser, tone);

    // Lh = Lin - range + 4 dB: a reduction of 4 dB, a gain of 10^-0.2.
    deEsser.rangeDb = 4.0 - difference;
    auto x = tone;
    processInBlocks(deEsser, x, 512);

    EXPECT_NEAR(channel().gainReductionDb.load(), 4.0, 0.1);
    EXPECT_NEAR(rms(x, 4800) / rms(tone, 4800), std::pow(10.0, -0.2), 0.01);
}

TEST_F(ProcessChannelTest, NoReductionWhileTheHighBandStaysBelowTheRange)
{
    deEsser.listenMode = 3;
    const auto tone = sine(9600, 9000.0, 0.3, rate);
    // Here Lin − range = Lh + 0.5, so the high band stays 0.5 dB under the threshold; the gate is
    // open but nothing is reduced.
    deEsser.rangeDb = -0.5 - settledBandDifference(deEsser, tone);

    auto x = tone;
    processInBlocks(deEsser, x, 512);
    EXPECT_TRUE(channel().gateOpen);
    EXPECT_EQ(channel().gainReductionDb.load(), 0.0);
    EXPECT_NEAR(rms(x, 4800), rms(tone, 4800), 1e-5);
}

TEST_F(ProcessChannelTest, ReductionOfAHundredDbOrMoreSilencesTheSignal)
{
    deEsser.listenMode = 3;
    const auto tone = sine(9600, 9000.0, 0.3, rate);
    const double difference = settledBandDifference(deEsser, tone);

    // An excess of 101 dB; at 100 dB or more the gain must be exactly 0, not merely tiny, once the
    // reduction has settled.
    deEsser.rangeDb = 101.0 - difference;
    auto x = tone;
    processInBlocks(deEsser, x, 512);
    EXPECT_GE(channel().gainReductionDb.load(), 100.0);
    for (size_t i = 4800; i < x.size(); ++i)
        ASSERT_EQ(x[i], 0.0f) << i;
}

/** Output of a fresh, identically seeded de-esser for one listen mode, HF flag and range. */
std::vector<float> render(const std::vector<float>& input, int mode, bool hfOnly, double rangeDb)
{
    KwelDeEsser deEsser;
    prepareSeeded(deEsser, rate, 1);
    deEsser.listenMode = mode;
    deEsser.hfOnly = hfOnly;
    deEsser.rangeDb = rangeDb;
    auto x = input;
    processInBlocks(deEsser, x, 256);
    return x;
}

TEST(OutputTableTest, EveryListenModeAndHfSettingComposesItsOutput)
{
    // A loud mix drives the gain to exactly 0 with a huge range and keeps it at 1 with a
    // hugely negative one; the detectors and the dither are the same in every run.
    const auto low = sine(4096, 200.0, 0.4, rate);
    const auto high = sine(4096, 12000.0, 0.3, rate);
    std::vector<float> input(4096);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = low[i] + high[i];

    // The gate opens at the first loud sample; before that the gain is 1 in every run.
    const double cut = 1000.0, pass = -1000.0;
    // Checks start at this index, from which the gate is open and the gain has reached 0 or 1 in
    // every run.
    const size_t open = 2;
    const auto highBand = render(input, 1, false, cut);
    // Mode 1 gives the same bits with gain 0 and HF off as with gain 1 and HF on.
    EXPECT_EQ(highBand, render(input, 1, true, pass)); // the high band ignores gain and HF
    EXPECT_NEAR(rms(highBand, 1024), rms(high, 1024), rms(high, 1024) * 0.3);

    const auto plain = render(input, 3, false, pass); // g·in / G with g = 1
    for (size_t i = 0; i < input.size(); ++i)
        ASSERT_NEAR(plain[i], input[i], 4e-6f);

    const auto silenced = render(input, 3, false, cut); // g = 0: nothing left
    const auto saturatedSilence = render(input, 0, false, cut);
    const auto removed = render(input, 2, false, cut); // (0 - in) / G
    for (size_t i = open; i < input.size(); ++i)
    {
        ASSERT_EQ(silenced[i], 0.0f);
        ASSERT_NEAR(saturatedSilence[i], 0.0f, 1e-7f);
        // With g = 0, mode 2 gives exactly the negation of the plain output, both dividing the
        // same input by G.
        ASSERT_EQ(removed[i], -plain[i]);
    }

    const auto lowBand = render(input, 3, true, cut);          // (low + 0·high) / G
    const auto saturatedLowBand = render(input, 0, true, cut); // (low + S(0)) / G
    const auto removedHigh = render(input, 2, true, cut);      // (low + 0·high - in) / G
    const auto recombined = render(input, 3, true, pass);      // (low + high) / G
    for (size_t i = open; i < input.size(); ++i)
    {
        // The low band from mode 3 and the high band from mode 1 add back up to the input.
        ASSERT_NEAR(lowBand[i] + highBand[i], plain[i], 1e-6f);
        ASSERT_NEAR(saturatedLowBand[i], lowBand[i], 1e-6f);
        ASSERT_NEAR(removedHigh[i], -highBand[i], 1e-6f);
        ASSERT_NEAR(recombined[i], plain[i], 1e-6f);
    }

    // Saturation and DC blocking change the normal output only slightly at 1 kHz.
    const auto tone = sine(9600, 1000.0, 0.5, rate);
    const auto saturated = render(tone, 0, false, pass);
    EXPECT_NEAR(rms(saturated, 4800), rms(tone, 4800), rms(tone, 4800) * 0.02);
    // The two modes must still differ, so saturation or DC blocking is really applied.
    EXPECT_NE(saturated, render(tone, 3, false, pass));
}

TEST_F(ProcessChannelTest, OtherListenModesHoldTheDcBlockerState)
{
    auto x = sine(2048, 3000.0, 0.6, rate);
    deEsser.processChannel(x.data(), 2048, 0);
    const double dcState = channel().dcBlocker.state;
    const double detectorState = channel().inputDetector.state;

    // Mode 7 joins 1 and 2. In none of them does the DC blocker's state move, while the input
    // detector keeps tracking the signal.
    for (int mode : {1, 2, 7})
    {
        deEsser.listenMode = mode;
        auto y = sine(512, 5000.0, 0.6, rate);
        deEsser.processChannel(y.data(), 512, 0);
        EXPECT_EQ(channel().dcBlocker.state, dcState);
    }
    EXPECT_NE(channel().inputDetector.state, detectorState);

    deEsser.listenMode = KwelDeEsser::listenOutput;
    auto z = sine(512, 5000.0, 0.6, rate);
    deEsser.processChannel(z.data(), 512, 0);
    // Back in the normal output mode the DC blocker resumes from its held state.
    EXPECT_NE(channel().dcBlocker.state, dcState);
}

TEST_F(ProcessChannelTest, BlocksOfChangingLengthAreProcessedInFull)
{
    const auto input = sine(6000, 4000.0, 0.5, rate);
    auto whole = input;
    KwelDeEsser reference;
    prepareSeeded(reference, rate, 1);
    reference.processChannel(whole.data(), 6000, 0);

    auto split = input;
    size_t start = 0;
    // The lengths add to 6000 and include a one-sample block and a 4096-sample one.
    for (int length : {64, 4096, 1, 300, 1539})
    {
        deEsser.processChannel(split.data() + start, length, 0);
        start += size_t(length);
    }

    for (size_t i = 0; i < split.size(); ++i)
        ASSERT_NEAR(split[i], whole[i], 1e-6f) << i;
}

TEST_F(ProcessChannelTest, ZeroSamplesChangeNothing)
{
    auto x = sine(1000, 7000.0, 0.5, rate);
    deEsser.processChannel(x.data(), 1000, 0);

    KwelDeEsser twin;
    prepareSeeded(twin, rate, 1);
    auto same = sine(1000, 7000.0, 0.5, rate);
    twin.processChannel(same.data(), 1000, 0);

    float untouched[] = {0.25f};
    // A zero-length call must neither write the buffer nor advance the detectors or the dither, as
    // the later outputs matching the twin show.
    deEsser.processChannel(untouched, 0, 0);
    EXPECT_EQ(untouched[0], 0.25f);
    EXPECT_EQ(channel().gainReductionDb.load(), twin.channels[0]->gainReductionDb.load());

    auto a = sine(700, 6000.0, 0.5, rate), b = a;
    deEsser.processChannel(a.data(), 700, 0);
    twin.processChannel(b.data(), 700, 0);
    EXPECT_EQ(a, b);
}

TEST_F(ProcessChannelTest, GainReductionHoldsTheLastSamplesValue)
{
    deEsser.rangeDb = 20.0;
    const auto input = sine(3001, 8000.0, 0.5, rate);

    KwelDeEsser oneByOne;
    prepareSeeded(oneByOne, rate, 1);
    oneByOne.rangeDb = 20.0;
    auto y = input;
    double lastReduction = -1.0;
    double largest = 0.0;
    for (size_t i = 0; i < y.size(); ++i)
    {
        oneByOne.processChannel(y.data() + i, 1, 0);
        // One sample per call, so each reading is the reduction after exactly that sample.
        lastReduction = oneByOne.channels[0]->gainReductionDb.load();
        largest = std::max(largest, lastReduction);
    }

    auto x = input;
    deEsser.processChannel(x.data(), int(x.size()), 0);
    // The reduction must have been non-zero somewhere, or the comparison would pass trivially.
    ASSERT_GT(largest, 0.0);
    // After a whole block the reported value is that of its last sample, not the largest in the
    // block.
    EXPECT_NEAR(channel().gainReductionDb.load(), lastReduction, 1e-6);

    // A block that ends in silence ends with the gate closed and no reduction.
    auto fading = sine(9600, 8000.0, 0.5, rate);
    // The last 7200 samples are silence, long enough for the gate to close and the reported
    // reduction to fall to 0.
    std::fill(fading.begin() + 2400, fading.end(), 0.0f);
    deEsser.processChannel(fading.data(), int(fading.size()), 0);
    EXPECT_EQ(channel().gainReductionDb.load(), 0.0);
}

class NonFiniteInputTest : public ProcessChannelTest, public ::testing::WithParamInterface<float>
{
};

TEST_P(NonFiniteInputTest, LaterCleanBlocksComeOutClean)
{
    auto bad = sine(256, 5000.0, 0.5, rate);
    bad[100] = GetParam();
    deEsser.processChannel(bad.data(), 256, 0);

    // From here the channel must behave exactly like a freshly prepared one.
    KwelDeEsser fresh;
    prepareSeeded(fresh, rate, 1);
    // The bad block advanced this channel's random source, so both are reseeded to 77 to line up
    // their dither.
    channel().random.setSeed(77);
    fresh.channels[0]->random.setSeed(77);

    for (int block = 0; block < 4; ++block)
    {
        auto x = sine(512, 6000.0, 0.5, rate), expected = x;
        deEsser.processChannel(x.data(), 512, 0);
        fresh.processChannel(expected.data(), 512, 0);
        for (float v : x)
            ASSERT_TRUE(std::isfinite(v));
        // Exact equality shows no trace of the bad sample survives in any state, even for the
        // largest finite float.
        ASSERT_EQ(x, expected) << "block " << block;
    }
}

INSTANTIATE_TEST_SUITE_P(NaNAndInfinities, NonFiniteInputTest,
                         ::testing::Values(std::numeric_limits<float>::quiet_NaN(),
                                           std::numeric_limits<float>::infinity(),
                                           -std::numeric_limits<float>::infinity(),
                                           std::numeric_limits<float>::max()));

TEST(AllocationTest, NoAllocationAfterTheFirstBlock)
{
    KwelDeEsser deEsser;
    prepareSeeded(deEsser, rate, 2);
    auto x = sine(512, 6000.0, 0.5, rate);
    // A first 512-sample block lets the scratch signals grow before counting starts.
    deEsser.processChannel(x.data(), 512, 0);

    const ScopedAllocationCounter counter;
    // Every listen mode from 0 to 3, with shorter blocks on both channels, must then run without
    // allocating.
    for (int mode : {0, 1, 2, 3})
    {
        deEsser.listenMode = mode;
        for (int length : {512, 17, 256})
            for (int ch : {0, 1})
                deEsser.processChannel(x.data(), length, ch);
    }
    EXPECT_EQ(counter.getCount(), 0u);
}

TEST(AllocationTest, ReservedBlockLengthNeverAllocatesOnTheAudioThread)
{
    KwelDeEsser deEsser;
    prepareSeeded(deEsser, rate, 1);
    // Reserving 1024 samples lets even the first blocks of 1024 and 300 run without allocating.
    deEsser.reserveBlockSize(1024);
    auto x = sine(2048, 6000.0, 0.5, rate);
    const auto input = x;

    {
        const ScopedAllocationCounter counter;
        deEsser.processChannel(x.data(), 1024, 0);
        deEsser.processChannel(x.data(), 300, 0);
        EXPECT_EQ(counter.getCount(), 0u);
    }

    // A longer block runs in sub-blocks of the reserved scratch signals, and in full.
    const ScopedAllocationCounter counter;
    deEsser.processChannel(x.data(), 2048, 0);
    EXPECT_EQ(counter.getCount(), 0u);
    // The last sample changed, so the 2048-sample block was processed to its end, not cut at the
    // reserved length.
    EXPECT_NE(x[2047], input[2047]);
}

TEST(AllocationTest, ScratchSignalsGrowOnlyUpToASubBlock)
{
    KwelDeEsser deEsser;
    prepareSeeded(deEsser, rate, 1);
    auto x = sine(4 * KwelDeEsser::subBlockLength, 6000.0, 0.5, rate);

    deEsser.processChannel(x.data(), 16, 0);
    {
        // Longer than the first block: the scratch signals grow once, to a sub-block.
        const ScopedAllocationCounter counter;
        deEsser.processChannel(x.data(), int(x.size()), 0);
        // Growing from a 16-sample block to four sub-blocks must allocate.
        EXPECT_GT(counter.getCount(), 0u);
    }

    const ScopedAllocationCounter counter;
    deEsser.processChannel(x.data(), int(x.size()), 0);
    // The same length again and two thirds of it reuse scratch signals that never grew beyond one
    // sub-block.
    deEsser.processChannel(x.data(), 2 * int(x.size()) / 3, 0);
    EXPECT_EQ(counter.getCount(), 0u);
}
} // namespace
