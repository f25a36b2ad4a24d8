/*
 * Checks RmsDetector's smoothing recurrence and DeEsserChannel::prepare(): the detector's
 * coefficient, start value, floor and per-sample decay, and the filter coefficients and reset
 * state that a channel derives from its sample rate.
 */
#include "dsp/DeEsserChannel.h"
#include "dsp/LowPassDesign.h"
#include "dsp/RmsDetector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Runs a constant through the detector long enough to reach its fixed point and returns the
// settled value. At a 5 ms time constant and 44.1 kHz, 20000 steps is about 90 time constants.
double settle(RmsDetector& detector, double x, int steps = 20000)
{
    for (int i = 0; i < steps; ++i)
        detector.process(x);
    return detector.getValue();
}

TEST(RmsDetectorTest, FreshDetectorUses44100HzAndFiftyMilliseconds)
{
    const RmsDetector detector;
    // The halved coefficient follows from the update state += k (x² / state - state), whose fixed
    // point is |x|. Near that point each step scales the error by 1 - 2k, which equals exp(-1 /
    // (tau fs)).
    EXPECT_EQ(detector.coefficient, (1.0 - std::exp(-1.0 / (0.05 * 44100.0))) * 0.5);
    EXPECT_EQ(detector.getValue(), 1e-5);
}

TEST(RmsDetectorTest, SettlesAtTheMagnitudeOfAConstant)
{
    for (double x : {0.5, -0.25, 3.0})
    {
        RmsDetector detector;
        detector.setTimeConstant(0.005);
        EXPECT_NEAR(settle(detector, x), std::abs(x), std::abs(x) * 1e-9) << x;
    }
}

// The squares 0, 1e-8 and 1e-6 all lie below the 1e-5 floor, so after first settling at 1 the
// output falls to sqrt(1e-5), about 0.00316, in every case.
TEST(RmsDetectorTest, SilenceAndTinyInputsSettleAtTheRootOfTheFloor)
{
    for (double x : {0.0, 1e-4, -1e-3})
    {
        RmsDetector detector;
        detector.setTimeConstant(0.005);
        settle(detector, 1.0, 2000);
        EXPECT_NEAR(settle(detector, x, 100000), std::sqrt(1e-5), 1e-12) << x;
    }
}

TEST(RmsDetectorTest, NaNCountsAsTheFloor)
{
    RmsDetector withNaN, withZero;
    // Both start from the same nonzero state, so a NaN input must follow exactly the path of a
    // zero input, which is floored.
    withNaN.state = withZero.state = 0.3;
    withNaN.process(std::numeric_limits<double>::quiet_NaN());
    withZero.process(0.0);
    EXPECT_EQ(withNaN.getValue(), withZero.getValue());
    EXPECT_TRUE(std::isfinite(withNaN.getValue()));
}

TEST(RmsDetectorTest, TimeConstantSetsTheDecayPerSample)
{
    RmsDetector detector;
    detector.setSampleRate(48000.0);
    detector.setTimeConstant(0.005);
    settle(detector, 1.0);

    // Near its target the error shrinks by exp(-1 / (tau fs)) per sample.
    detector.process(1.01);
    const double e0 = 1.01 - detector.getValue();
    detector.process(1.01);
    const double e1 = 1.01 - detector.getValue();
    EXPECT_NEAR(e1 / e0, std::exp(-1.0 / (0.005 * 48000.0)), 1e-4);
}

TEST(DeEsserChannelTest, PrepareComputesTheRateDependentCoefficients)
{
    DeEsserChannel channel;
    channel.prepare(44100.0);

    // A one-pole at 6340 Hz feeds the high-band detector, and a 3 Hz one-pole serves as the DC
    // blocker. Both take alpha = 1 - exp(-2 pi f / fs).
    EXPECT_NEAR(channel.detectorHighPass.alpha, 1.0 - std::exp(-2.0 * M_PI * 6340.0 / 44100.0),
                1e-15);
    EXPECT_EQ(channel.detectorHighPass.oneMinusAlpha, 1.0 - channel.detectorHighPass.alpha);
    EXPECT_NEAR(channel.dcBlocker.alpha, 1.0 - std::exp(-2.0 * M_PI * 3.0 / 44100.0), 1e-18);
    EXPECT_EQ(channel.highBandDetector.coefficient,
              (1.0 - std::exp(-1.0 / (0.005 * 44100.0))) * 0.5);
    EXPECT_EQ(channel.inputDetector.coefficient, channel.highBandDetector.coefficient);

    // Saturation filter k limits power k + 2 to fs / (2 (k + 2)): at 44.1 kHz that is 44100/4 =
    // 11025 down to 44100/14 = 3150.
    const double cutoffs[] = {11025.0, 7350.0, 44100.0 / 8.0, 4410.0, 3675.0, 3150.0};
    for (int k = 0; k < 6; ++k)
    {
        const auto expected = designLowPass(44100.0, 0.7071067811865476, cutoffs[k]);
        const auto actual = channel.saturationFilters[size_t(k)].getCoefficients();
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(actual.coefficients[i], expected.coefficients[i]) << k << " " << i;
    }

    EXPECT_EQ(channel.detectorHighPass.state, 0.0);
    EXPECT_EQ(channel.dcBlocker.state, 0.0);
    EXPECT_EQ(channel.inputDetector.state, 1e-5);
    EXPECT_FALSE(channel.gateOpen);
    EXPECT_EQ(channel.gainReductionDb.load(), 0.0);
}

// DeEsserChannel::prepare() alone leaves the split filter passing samples unchanged. The
// Sallen-Key design is applied by KwelDeEsser, as the de-esser tests show.
TEST(DeEsserChannelTest, SplitFilterPassesThroughUntilItIsDesigned)
{
    DeEsserChannel channel;
    channel.prepare(48000.0);
    float samples[] = {1.0f, -0.5f, 0.25f};
    channel.splitFilter.processSamples(samples, 3);
    EXPECT_EQ(samples[0], 1.0f);
    EXPECT_EQ(samples[1], -0.5f);
    EXPECT_EQ(samples[2], 0.25f);
}
} // namespace
