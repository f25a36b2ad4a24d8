/*
 * Checks that Kwel::IIRFilter designs its coefficients only when prepare runs, and that
 * Kwel::FilterCascade runs its stages in series. setDesign only records a shape. The next prepare
 * designs that shape for the given rate, builds one channel filter per channel and starts each
 * from zero state. A type outside the known shapes keeps the last design, and reset drops the
 * channel filters. A cascade runs addStage stages, in the order added, before addLaterStage stages
 * in prepare, process and reset alike, and destroys them in reverse order.
 */
#include "dsp/KwelFilterDesigns.h"
#include "dsp/KwelFilters.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Builds a unit impulse; length must be at least one, since the first sample is written unchecked.
std::vector<float> impulse(int length)
{
    std::vector<float> samples(static_cast<size_t>(length), 0.0f);
    samples[0] = 1.0f;
    return samples;
}

TEST(KwelIIRFilterTest, PrepareDesignsEveryShapeAndMakesOneFilterPerChannel)
{
    Kwel::IIRFilter filter(Kwel::IIRFilter::bandPass, 1000.0, 1.0, 1.0);
    filter.prepare(48000.0, 2);

    EXPECT_EQ(filter.getNumChannelFilters(), 2);
    const auto expected = Kwel::designBandPass(48000.0, 1000.0, 1.0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(filter.getCoefficients().coefficients[i], expected.coefficients[i]);

    auto samples = impulse(4);
    filter.processChannel(samples.data(), 4, 1);
    // With zero state a unit impulse's first output is the first coefficient times one, which also
    // shows channel 1 exists and starts cleared.
    EXPECT_EQ(samples[0], expected.coefficients[0]);
}

TEST(KwelIIRFilterTest, ZeroChannelsProcessNothing)
{
    Kwel::IIRFilter filter(Kwel::IIRFilter::lowPass, 1000.0, 0.7, 1.0);
    filter.prepare(48000.0, 0);
    EXPECT_EQ(filter.getNumChannelFilters(), 0);

    auto samples = impulse(4);
    float* channels[] = {samples.data()};
    // Neither call may touch the buffer or reach a channel filter that was never built.
    filter.process(channels, 4);
    filter.processChannel(samples.data(), 4, 0);
    EXPECT_EQ(samples, impulse(4));
}

TEST(KwelIIRFilterTest, SecondPrepareRedesignsAndRestartsFromZeroState)
{
    Kwel::IIRFilter filter(Kwel::IIRFilter::lowPass, 1000.0, 0.7, 1.0);
    filter.prepare(44100.0, 1);
    auto first = impulse(8);
    filter.processChannel(first.data(), 8, 0);

    filter.prepare(48000.0, 1);
    auto restarted = impulse(8);
    filter.processChannel(restarted.data(), 8, 0);

    Kwel::IIRFilter fresh(Kwel::IIRFilter::lowPass, 1000.0, 0.7, 1.0);
    fresh.prepare(48000.0, 1);
    auto expected = impulse(8);
    fresh.processChannel(expected.data(), 8, 0);

    EXPECT_EQ(restarted, expected);
    // The 44100 Hz run differs from the fresh one, so the equality above depends on the redesign,
    // not only on the cleared state.
    EXPECT_NE(first, expected);
}

TEST(KwelIIRFilterTest, UnknownTypeKeepsTheLastDesign)
{
    Kwel::IIRFilter filter(Kwel::IIRFilter::highPass, 500.0, 0.7, 1.0);
    filter.prepare(48000.0, 1);
    const auto designed = filter.getCoefficients();

    // Neither 9 nor -1 is a known shape, so the new frequency, arguments and rate of 96000 Hz
    // leave the high-pass coefficients untouched.
    for (int type : {9, -1})
    {
        filter.setDesign(type, 8000.0, 3.0, 2.0);
        filter.prepare(96000.0, 1);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(filter.getCoefficients().coefficients[i], designed.coefficients[i]);
    }
}

TEST(KwelIIRFilterTest, DesignChangesWaitForPrepare)
{
    Kwel::IIRFilter filter(Kwel::IIRFilter::lowPass, 500.0, 0.7, 1.0);
    filter.prepare(48000.0, 1);
    const auto before = filter.getCoefficients();

    filter.setDesign(Kwel::IIRFilter::firstOrderHighPass, 2000.0, 0.7, 1.0);
    EXPECT_EQ(filter.getCoefficients().coefficients[0], before.coefficients[0]);

    filter.prepare(48000.0, 1);
    const auto after = Kwel::designFirstOrderHighPass(48000.0, 2000.0);
    EXPECT_EQ(filter.getCoefficients().coefficients[0], after.coefficients[0]);
}

TEST(KwelIIRFilterTest, ResetRemovesTheChannelFilters)
{
    Kwel::IIRFilter filter(Kwel::IIRFilter::lowPass, 500.0, 0.7, 1.0);
    filter.prepare(48000.0, 2);
    filter.reset();
    EXPECT_EQ(filter.getNumChannelFilters(), 0);
}

/** Notes every call in a shared log, then scales the samples by its own factor. */
class LoggingEffect : public Kwel::Effect
{
public:
    // sharedLog is held by reference and must outlive the effect; the test keeps it outside the
    // cascade's scope so destructor entries still land in it.
    LoggingEffect(std::string effectName, std::vector<std::string>& sharedLog, float factor)
        : name(std::move(effectName)), log(sharedLog), scale(factor)
    {
    }

    ~LoggingEffect() override { log.push_back("delete " + name); }

    void prepare(double newSampleRate, int newNumChannels) override
    {
        Effect::prepare(newSampleRate, newNumChannels);
        log.push_back("prepare " + name);
    }

    void reset() override { log.push_back("reset " + name); }

    void processChannel(float* samples, int numSamples, int channel) noexcept override
    {
        log.push_back("process " + name + " " + std::to_string(channel));
        // The added one makes the result depend on stage order: 1 through S1 then S2 gives
        // (1·2+1)·5+1 = 16, but S2 then S1 gives (1·5+1)·2+1 = 13.
        for (int i = 0; i < numSamples; ++i)
            samples[i] = samples[i] * scale + 1.0f;
    }

private:
    std::string name;
    std::vector<std::string>& log;
    float scale;
};

TEST(KwelFilterCascadeTest, RunsStagesBeforeLaterStagesInEveryOperation)
{
    std::vector<std::string> log;
    {
        Kwel::FilterCascade cascade;
        // Added first, yet it must run after both ordinary stages.
        cascade.addLaterStage(std::make_unique<LoggingEffect>("L1", log, 3.0f));
        cascade.addStage(std::make_unique<LoggingEffect>("S1", log, 2.0f));
        cascade.addStage(std::make_unique<LoggingEffect>("S2", log, 5.0f));

        EXPECT_FALSE(cascade.isPrepared());
        cascade.prepare(48000.0, 2);
        EXPECT_TRUE(cascade.isPrepared());

        std::vector<float> left{1.0f}, right{0.0f};
        float* channels[] = {left.data(), right.data()};
        // The log below shows each channel goes through all three stages before the next starts.
        cascade.process(channels, 1);

        // In series: ((1 * 2 + 1) * 5 + 1) * 3 + 1
        EXPECT_EQ(left[0], 49.0f);
        // The right channel starts at zero: ((0·2+1)·5+1)·3+1 = 19.
        EXPECT_EQ(right[0], 19.0f);

        cascade.reset();
        EXPECT_FALSE(cascade.isPrepared());
    }

    // Deletion runs in reverse of processing order when the cascade leaves its scope.
    const std::vector<std::string> expected{
        "prepare S1",   "prepare S2",   "prepare L1",   "process S1 0", "process S2 0",
        "process L1 0", "process S1 1", "process S2 1", "process L1 1", "reset S1",
        "reset S2",     "reset L1",     "delete L1",    "delete S2",    "delete S1"};
    EXPECT_EQ(log, expected);
}

// The cascade's impulse response must equal, bit for bit, the two filters run one after the other.
TEST(KwelFilterCascadeTest, CascadedFiltersEqualFiltersRunOneAfterTheOther)
{
    Kwel::FilterCascade cascade;
    cascade.addStage(std::make_unique<Kwel::IIRFilter>(Kwel::IIRFilter::lowPass, 2000.0, 0.7, 1.0));
    cascade.addLaterStage(
        std::make_unique<Kwel::IIRFilter>(Kwel::IIRFilter::peak, 500.0, 1.0, 2.0));
    cascade.prepare(48000.0, 1);

    Kwel::IIRFilter lowPass(Kwel::IIRFilter::lowPass, 2000.0, 0.7, 1.0);
    Kwel::IIRFilter peak(Kwel::IIRFilter::peak, 500.0, 1.0, 2.0);
    lowPass.prepare(48000.0, 1);
    peak.prepare(48000.0, 1);

    auto viaCascade = impulse(64);
    auto direct = impulse(64);
    cascade.processChannel(viaCascade.data(), 64, 0);
    lowPass.processChannel(direct.data(), 64, 0);
    peak.processChannel(direct.data(), 64, 0);
    EXPECT_EQ(viaCascade, direct);
}
} // namespace
