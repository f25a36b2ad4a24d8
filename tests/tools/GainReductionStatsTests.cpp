/*
 * Tests GainReductionStats, which accumulates per-block gain reduction weighted by each block's
 * sample count, and formatSummary, which prints a RenderSummary built on those statistics.
 */
#include "tools/render/GainReductionStats.h"
#include "tools/render/RenderSummary.h"

#include <gtest/gtest.h>

using namespace Zor551Render;

TEST(GainReductionStats, BlocksWeighByTheirLength)
{
    GainReductionStats stats;
    stats.addBlock(2.0, 512);
    stats.addBlock(0.5, 512);
    stats.addBlock(4.0, 100); // a short last block counts for its 100 samples only

    // 512 + 512 + 100 = 1124 samples; only the 2.0 and 4.0 dB blocks exceed 1 dB, so 612 samples
    // count toward the share.
    EXPECT_EQ(stats.getNumSamples(), 1124);
    EXPECT_DOUBLE_EQ(stats.getMeanDb(), (2.0 * 512 + 0.5 * 512 + 4.0 * 100) / 1124.0);
    EXPECT_DOUBLE_EQ(stats.getMaximumDb(), 4.0);
    EXPECT_DOUBLE_EQ(stats.getShareAboveOneDb(), 612.0 / 1124.0);
}

TEST(GainReductionStats, OnlyMoreThanOneDecibelCountsAsReduction)
{
    GainReductionStats stats;
    stats.addBlock(1.0, 300);
    stats.addBlock(1.0001, 100);
    // Exactly 1.0 dB is not above 1 dB; 1.0001 dB over 100 of 400 samples gives 0.25.
    EXPECT_DOUBLE_EQ(stats.getShareAboveOneDb(), 0.25);
}

TEST(GainReductionStats, NothingRenderedIsNoReduction)
{
    const GainReductionStats stats;
    EXPECT_EQ(stats.getNumSamples(), 0);
    // An empty accumulator reports zero everywhere rather than dividing by a zero sample count.
    EXPECT_EQ(stats.getMeanDb(), 0.0);
    EXPECT_EQ(stats.getMaximumDb(), 0.0);
    EXPECT_EQ(stats.getShareAboveOneDb(), 0.0);
}

TEST(RenderSummary, ShowsDurationReductionAndShare)
{
    RenderSummary summary{"in.wav", "out/in.wav", "WAV, 48000 Hz, 16-bit, mono", 48000.0, {}};
    summary.gainReduction.addBlock(3.0, 36000);
    summary.gainReduction.addBlock(0.0, 36000);

    // 72000 samples at 48000 Hz is 1.50 s; the mean (3 × 36000 + 0) / 72000 is 1.50 dB; half the
    // samples exceed 1 dB, giving 50.0 %.
    EXPECT_EQ(formatSummary(summary), "Input:          in.wav\n"
                                      "Output:         out/in.wav (WAV, 48000 Hz, 16-bit, mono)\n"
                                      "Duration:       1.50 s (72000 samples)\n"
                                      "Gain reduction: mean 1.50 dB, maximum 3.00 dB\n"
                                      "Above 1 dB:     50.0 % of the time\n"
                                      "Not finite:     0 input samples\n");
}
