#include "processor/FrequencyTaper.h"
#include "processor/Zor551AudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
/** What a static initialiser of ordinary priority (as every one of JUCE's and of this
    program's) sees of the load-time set-up. */
struct SeenByAnOrdinaryStaticInitialiser
{
    SeenByAnOrdinaryStaticInitialiser() noexcept
        : setUpDone(loadTimeInitialisationDone()), resistanceAtHalf(frequencyTaper.valueAt(0.5))
    {
    }

    bool setUpDone;
    double resistanceAtHalf;
};

const SeenByAnOrdinaryStaticInitialiser seenAtStart;
} // namespace

TEST(LoadTimeInitTest, RanBeforeEveryOrdinaryStaticInitialiser)
{
    EXPECT_TRUE(seenAtStart.setUpDone);
    EXPECT_EQ(seenAtStart.resistanceAtHalf, 1680.0);
}

TEST(LoadTimeInitTest, FrequencyTaperHitsItsPointsFallsMonotonicallyAndRoundTrips)
{
    ASSERT_EQ(frequencyTaper.points.size(), 9);
    for (const auto& point : frequencyTaperPoints)
    {
        EXPECT_EQ(frequencyTaper.valueAt(point.position), point.value) << point.position;
        EXPECT_EQ(frequencyTaper.positionOf(point.value), point.position) << point.value;
    }

    // Turning the knob up lowers the resistance all the way, and a resistance leads back to the
    // position it came from.
    auto previous = frequencyTaper.valueAt(0.0);
    for (int step = 1; step <= 256; ++step)
    {
        const auto position = step / 256.0;
        const auto ohms = frequencyTaper.valueAt(position);
        EXPECT_LT(ohms, previous) << position;
        EXPECT_NEAR(frequencyTaper.positionOf(ohms), position, 1e-12) << position;
        previous = ohms;
    }
    EXPECT_EQ(frequencyTaper.positionOf(630.0), 0.75);
}

TEST(LoadTimeInitTest, ProcessorsShareTheTaperAndLeaveItIntact)
{
    auto first = std::make_unique<Zor551AudioProcessor>();
    {
        Zor551AudioProcessor second;
        second.setParameter(ParameterTable::frequency, 0.25f);
    }
    first.reset();
    Zor551AudioProcessor third;
    EXPECT_EQ(third.getParameterSet().frequencyParameter->resistance.load(), 1680.0);
    EXPECT_EQ(frequencyTaper.points.size(), 9);
}
