/*
 * Checks PotTableTaper, which maps a potentiometer position to a value and back by straight-line
 * interpolation between table points. valueAt answers 0 outside the table's positions or for NaN.
 * positionOf answers the first point's position for values it cannot bracket. Where two segments
 * bracket an argument, the earlier one in table order wins. An empty table gives 0 both ways, and
 * a single point gives 0 from valueAt and its own position from positionOf.
 */
#include "dsp/PotTableTaper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// The frequency control's potentiometer: rising positions, falling resistances.
const TaperPoint frequencyPoints[] = {{0.0, 19300.0},  {0.125, 15400.0}, {0.25, 8060.0},
                                      {0.375, 3070.0}, {0.5, 1680.0},    {0.625, 1100.0},
                                      {0.75, 630.0},   {0.875, 130.0},   {1.0, 10.0}};

const PotTableTaper frequencyTaper(frequencyPoints, 9);

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct LookupCase
{
    double argument;
    double expected;
};

class ValueAtTest : public ::testing::TestWithParam<LookupCase>
{
};

TEST_P(ValueAtTest, InterpolatesResistance)
{
    EXPECT_EQ(frequencyTaper.valueAt(GetParam().argument), GetParam().expected);
}

// Midpoints interpolate exactly: 0.0625 lies halfway between 19300 and 15400, giving 17350, and
// 0.5625 halfway between 1680 and 1100, giving 1390. Positions past either end, even by 0.001, and
// NaN give 0.
INSTANTIATE_TEST_SUITE_P(FrequencyTaper, ValueAtTest,
                         ::testing::Values(LookupCase{0.5, 1680.0}, LookupCase{0.0625, 17350.0},
                                           LookupCase{0.5625, 1390.0}, LookupCase{1.0, 10.0},
                                           LookupCase{0.0, 19300.0}, LookupCase{1.2, 0.0},
                                           LookupCase{-0.001, 0.0}, LookupCase{1.001, 0.0},
                                           LookupCase{nan, 0.0}));

class PositionOfTest : public ::testing::TestWithParam<LookupCase>
{
};

TEST_P(PositionOfTest, InterpolatesPosition)
{
    EXPECT_EQ(frequencyTaper.positionOf(GetParam().argument), GetParam().expected);
}

// Values outside 10 to 19300 and NaN give 0, which is the first point's position.
INSTANTIATE_TEST_SUITE_P(FrequencyTaper, PositionOfTest,
                         ::testing::Values(LookupCase{1390.0, 0.5625}, LookupCase{19300.0, 0.0},
                                           LookupCase{10.0, 1.0}, LookupCase{630.0, 0.75},
                                           LookupCase{5.0, 0.0}, LookupCase{20000.0, 0.0},
                                           LookupCase{nan, 0.0}));

TEST(PotTableTaperTest, EveryTablePointMapsToItsValueExactly)
{
    for (const auto& point : frequencyPoints)
    {
        EXPECT_EQ(frequencyTaper.valueAt(point.position), point.value) << point.position;
        EXPECT_EQ(frequencyTaper.positionOf(point.value), point.position) << point.value;
    }
}

TEST(PotTableTaperTest, EmptyTaperGivesZeroBothWays)
{
    const PotTableTaper empty({});
    EXPECT_EQ(empty.valueAt(0.5), 0.0);
    EXPECT_EQ(empty.positionOf(100.0), 0.0);
}

TEST(PotTableTaperTest, SinglePointGivesZeroValueAndItsPosition)
{
    const PotTableTaper single({{0.3, 42.0}});

    for (double x : {0.3, 0.0, 1.0, 42.0})
    {
        EXPECT_EQ(single.valueAt(x), 0.0);
        EXPECT_EQ(single.positionOf(x), 0.3);
    }
}

TEST(PotTableTaperTest, OutsideTheTableUsesTheFirstPointPosition)
{
    // Positions fall here, so the first point is the upper end of the position range.
    const PotTableTaper falling({{1.0, 0.0}, {0.0, 100.0}});
    // Both out-of-range values give 1, the first point's position, not the lower end. Inside, 0.25
    // lies a quarter of the way from position 0 towards 1, so 100 − 0.25·100 = 75.
    EXPECT_EQ(falling.positionOf(-1.0), 1.0);
    EXPECT_EQ(falling.positionOf(101.0), 1.0);
    EXPECT_EQ(falling.valueAt(0.25), 75.0);
}

TEST(PotTableTaperTest, FirstBracketingSegmentInTableOrderAnswers)
{
    // Values rise and fall again: 50 lies in both segments; the first one answers.
    const PotTableTaper peaked({{0.0, 0.0}, {0.5, 100.0}, {1.0, 0.0}});
    EXPECT_EQ(peaked.positionOf(50.0), 0.25);

    // At the interior point both segments bracket the position; the earlier one ends there.
    EXPECT_EQ(peaked.valueAt(0.5), 100.0);
}

TEST(PotTableTaperTest, WorksThroughTheAbstractInterface)
{
    const PotTaper& taper = frequencyTaper;
    EXPECT_EQ(taper.valueAt(0.5), 1680.0);
    EXPECT_EQ(taper.positionOf(1680.0), 0.5);
}
} // namespace
