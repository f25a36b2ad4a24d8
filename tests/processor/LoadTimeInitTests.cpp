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

TEST(LoadTimeInitTest, FrequencyTaperHoldsTheNinePoints)
{
    ASSERT_EQ(frequencyTaper.points.size(), 9);
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ(frequencyTaper.points[i].position, frequencyTaperPoints[i].position);
        EXPECT_EQ(frequencyTaper.points[i].value, frequencyTaperPoints[i].value);
    }
    EXPECT_EQ(frequencyTaper.valueAt(0.5), 1680.0);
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
