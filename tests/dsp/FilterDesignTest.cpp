/*
 * Checks the filter design functions against closed forms and measured responses: designLowPass at
 * a quarter of the rate, designSallenKeyLowPass as designLowPass at the circuit's Q and corner,
 * SallenKeyModel's formulas and their inverse, stability across rates and resistances, and the
 * Kwel:: high-pass, band-pass, peak, shelf, all-pass and first-order designs. Responses come from
 * magnitudeAt, which evaluates the float coefficients in double.
 */
#include "dsp/KwelFilterDesigns.h"
#include "dsp/LowPassDesign.h"
#include "dsp/SallenKeyModel.h"

#include "FilterResponse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
constexpr double rate = 48000.0;

void expectSameCoefficients(const juce::IIRCoefficients& a, const juce::IIRCoefficients& b)
{
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(a.coefficients[i], b.coefficients[i]) << "coefficient " << i;
}

TEST(LowPassDesignTest, QuarterRateHasTheClosedFormCoefficients)
{
    // At fs/4 the prewarped tan(pi f / fs) is 1, and at Q = 1/sqrt(2) the normaliser is 1 +
    // sqrt(2) + 1. That gives b0 = b2 = 1/(2 + sqrt(2)), b1 twice that, and a2 = (2 - sqrt(2))/(2
    // + sqrt(2)).
    const auto c = designLowPass(48000.0, 0.7071067811865476, 12000.0);
    const double root2 = std::sqrt(2.0);

    EXPECT_EQ(c.coefficients[0], static_cast<float>(1.0 / (2.0 + root2)));
    EXPECT_EQ(c.coefficients[1], static_cast<float>(2.0 / (2.0 + root2)));
    EXPECT_EQ(c.coefficients[2], c.coefficients[0]);
    EXPECT_EQ(c.coefficients[4], static_cast<float>((2.0 - root2) / (2.0 + root2)));

    // tan(pi / 4) is not exactly 1 in double, so a1 is a tiny negative number, not 0.
    EXPECT_LT(c.coefficients[3], 0.0f);
    EXPECT_GT(c.coefficients[3], -1.0e-15f);
}

TEST(LowPassDesignTest, SallenKeyIsTheLowPassAtItsModelledQAndCorner)
{
    // 3220 ohms is the default pot of 1680 ohms plus the fixed 1540 ohms. The expressions below
    // mirror the way the design computes Q and the corner, with 0.159... as 1/(2 pi).
    const double r = 3220.0;
    const double x = std::sqrt(((r * r) * 1.2e-8) * 6.8e-9);
    const double q = x / ((r + r) * 6.8e-9);
    const double f0 = (1.0 / x) * 0.15915494309189535;

    // With equal resistors, Q reduces to sqrt(C1 / C2) / 2, about 0.664, whatever the resistance.
    EXPECT_NEAR(q, std::sqrt(12.0 / 6.8) / 2.0, 1e-12);
    EXPECT_NEAR(f0, 1.0 / (2.0 * M_PI * r * std::sqrt(1.2e-8 * 6.8e-9)), 1e-6);
    expectSameCoefficients(designSallenKeyLowPass(44100.0, r, r), designLowPass(44100.0, q, f0));
}

TEST(SallenKeyModelTest, CutOffAndQMatchTheCircuitAtKnownValues)
{
    // Worked out by hand from f = 1 / (2 pi sqrt(R1 R2 C1 C2)) and
    // Q = sqrt(R1 R2 C1 C2) / ((R1 + R2) C2), with C1 = 12 nF and C2 = 6.8 nF.
    const struct
    {
        double r1, r2, hz, q;
    } table[] = {{3220.0, 3220.0, 5471.661, 0.66421},
                 {1000.0, 4000.0, 8809.374, 0.53137},
                 {20840.0, 1550.0, 3099.990, 0.33721}};

    for (const auto& row : table)
    {
        SCOPED_TRACE(row.r1);
        EXPECT_NEAR(SallenKeyModel::cutoffHz(row.r1, row.r2), row.hz, 0.01);
        // Swapping the resistors must not move the corner, since it depends only on their product.
        EXPECT_NEAR(SallenKeyModel::cutoffHz(row.r2, row.r1), row.hz, 0.01);
        EXPECT_NEAR(SallenKeyModel::qualityFactor(row.r1, row.r2), row.q, 1e-5);
    }
}

TEST(SallenKeyModelTest, PotentiometerSitsInSeriesWith1540OhmsAndTheInverseFindsIt)
{
    EXPECT_NEAR(SallenKeyModel::cutoffHzForPot(1680.0), 5471.661, 0.01);
    // A pot at 0 ohms leaves only 1540 ohms in each arm. The corner rises by 3220/1540 from
    // 5471.661 Hz to 11440.746 Hz.
    EXPECT_NEAR(SallenKeyModel::cutoffHzForPot(0.0), 11440.746, 0.01);

    for (const double ohms : {0.0, 10.0, 1680.0, 19300.0})
        EXPECT_NEAR(SallenKeyModel::potResistanceForCutoff(SallenKeyModel::cutoffHzForPot(ohms)),
                    ohms, 1e-6);
}

struct SallenKeyCase
{
    double potOhms;
    double cornerHz;
};

class SallenKeyResponseTest : public ::testing::TestWithParam<SallenKeyCase>
{
};

TEST_P(SallenKeyResponseTest, CornerGainIsQ)
{
    // Each case's cornerHz is a rounded hand value, so it is first checked to within 1% against
    // the circuit formula.
    const double r = GetParam().potOhms + 1540.0;
    const double corner = GetParam().cornerHz;
    const double q = std::sqrt(1.2e-8 / 6.8e-9) / 2.0;
    const auto c = designSallenKeyLowPass(rate, r, r);

    EXPECT_NEAR(1.0 / (2.0 * M_PI * r * std::sqrt(1.2e-8 * 6.8e-9)), corner, corner * 0.01);
    // A second-order low-pass designed with prewarping has gain Q exactly at its corner. That gain
    // is about 0.664 here, not the 0.707 of a Butterworth.
    EXPECT_NEAR(magnitudeAt(c, rate, corner), q, 0.01);
    EXPECT_NEAR(magnitudeAt(c, rate, 10.0), 1.0, 1e-3);
    // Three times the corner is capped at 0.49 fs, so the 845 Hz and 11.4 kHz cases both stay
    // below Nyquist.
    EXPECT_LT(magnitudeAt(c, rate, std::min(corner * 3.0, rate * 0.49)), 0.15);
}

INSTANTIATE_TEST_SUITE_P(Resistances, SallenKeyResponseTest,
                         ::testing::Values(SallenKeyCase{10.0, 11400.0},
                                           SallenKeyCase{1680.0, 5470.0},
                                           SallenKeyCase{19300.0, 845.0}));

/** True when both poles of the biquad lie inside the unit circle. */
bool isStable(const juce::IIRCoefficients& c)
{
    const double a1 = c.coefficients[3], a2 = c.coefficients[4];
    // The stability triangle for a biquad with denominator 1 + a1 z^-1 + a2 z^-2.
    return std::abs(a2) < 1.0 && std::abs(a1) < 1.0 + a2;
}

TEST(SallenKeySplitTest, StableWithAPassingLowBandAtEveryRateAndResistance)
{
    const double rates[] = {8000.0,  11025.0, 16000.0, 22050.0,  32000.0,
                            44100.0, 48000.0, 96000.0, 192000.0, 384000.0};
    const double potOhms[] = {0.0, 10.0, 130.0, 630.0, 1100.0, 1680.0, 3070.0, 8060.0, 19300.0};
    const double q = std::sqrt(1.2e-8 / 6.8e-9) / 2.0;

    for (const double fs : rates)
        for (const double ohms : potOhms)
        {
            SCOPED_TRACE(std::to_string(fs) + " Hz, " + std::to_string(ohms) + " ohms");
            const double r = ohms + 1540.0;
            const double circuitHz = 1.0 / (2.0 * M_PI * r * std::sqrt(1.2e-8 * 6.8e-9));
            // Corners above 0.4 fs are held at 0.4 fs. For example, at 8 kHz with the pot at 0
            // ohms the circuit's 11440 Hz becomes 3200 Hz, and the gain at 3200 Hz is still Q.
            const double heldHz = std::min(circuitHz, 0.4 * fs);
            const auto c = designSallenKeyLowPass(fs, r, r);

            EXPECT_TRUE(isStable(c));
            EXPECT_NEAR(magnitudeAt(c, fs, 0.0), 1.0, 1e-3);
            EXPECT_NEAR(magnitudeAt(c, fs, heldHz * 0.25), 1.0, 0.02);
            EXPECT_NEAR(magnitudeAt(c, fs, heldHz), q, 0.01);
            // Just below Nyquist the low-pass must be down by 40 dB, even when the corner is held
            // at 0.4 fs.
            EXPECT_LT(magnitudeAt(c, fs, fs * 0.499), 0.01);

            // Below the limit: the circuit's own design, bit for bit.
            if (circuitHz < 0.4 * fs)
                expectSameCoefficients(c, designLowPass(fs, SallenKeyModel::qualityFactor(r, r),
                                                        SallenKeyModel::cutoffHz(r, r)));
        }
}

TEST(KwelFilterDesignTest, HighPassPassesHighAndHasQAtItsCorner)
{
    const auto c = Kwel::designHighPass(rate, 1000.0, 2.0);
    // A high-pass with Q = 2 peaks at twice unity at its corner and passes unity well above it.
    EXPECT_NEAR(magnitudeAt(c, rate, 1000.0), 2.0, 1e-3);
    EXPECT_NEAR(magnitudeAt(c, rate, 20000.0), 1.0, 0.01);
    EXPECT_LT(magnitudeAt(c, rate, 10.0), 1e-3);
}

TEST(KwelFilterDesignTest, BandPassIsUnityAtItsCentre)
{
    const auto c = Kwel::designBandPass(rate, 1000.0, 1.0);
    // b1 = 0 and b2 = -b0 give a numerator of b0 (1 - z^-2), which has zeros at DC and Nyquist.
    EXPECT_EQ(c.coefficients[1], 0.0f);
    EXPECT_EQ(c.coefficients[2], -c.coefficients[0]);
    EXPECT_NEAR(magnitudeAt(c, rate, 1000.0), 1.0, 1e-4);
    EXPECT_LT(magnitudeAt(c, rate, 20.0), 0.05);
}

TEST(KwelFilterDesignTest, PeakOfGainTwoDoublesItsCentre)
{
    const auto c = Kwel::designPeak(rate, 1000.0, 1.0, 2.0f);
    // A peaking filter's b1 and a1 share the same cos term, so they are equal whatever the gain.
    EXPECT_EQ(c.coefficients[1], c.coefficients[3]);
    EXPECT_NEAR(magnitudeAt(c, rate, 1000.0), 2.0, 1e-4);
    EXPECT_NEAR(magnitudeAt(c, rate, 20.0), 1.0, 1e-3);
}

TEST(KwelFilterDesignTest, PeakOfUnityGainIsFlat)
{
    const auto c = Kwel::designPeak(rate, 3000.0, 0.7, 1.0f);
    EXPECT_EQ(c.coefficients[1], c.coefficients[3]);
    EXPECT_EQ(c.coefficients[2], c.coefficients[4]);
    // At unity gain the numerator equals the denominator. b0 must match 1 to within about one
    // float step.
    EXPECT_NEAR(c.coefficients[0], 1.0f, 1.2e-7f);
}

TEST(KwelFilterDesignTest, ShelvesReachTheirGainAndHalfOfItInDbAtTheCorner)
{
    // A low shelf of gain 4 gives 4 at DC, 1 near Nyquist and sqrt(4) = 2 at its corner, which is
    // half the shelf's gain in dB.
    const auto low = Kwel::designLowShelf(rate, 1000.0, 1.0, 4.0f);
    EXPECT_NEAR(magnitudeAt(low, rate, 1.0), 4.0, 0.01);
    EXPECT_NEAR(magnitudeAt(low, rate, 1000.0), 2.0, 1e-3);
    EXPECT_NEAR(magnitudeAt(low, rate, 23000.0), 1.0, 0.01);

    const auto high = Kwel::designHighShelf(rate, 1000.0, 1.0, 4.0f);
    EXPECT_NEAR(magnitudeAt(high, rate, 1.0), 1.0, 0.01);
    EXPECT_NEAR(magnitudeAt(high, rate, 1000.0), 2.0, 1e-3);
    EXPECT_NEAR(magnitudeAt(high, rate, 23000.0), 4.0, 0.05);
}

TEST(KwelFilterDesignTest, BellAndShelvesRaiseFrequenciesBelowTwoHertz)
{
    // Centre frequencies below 2 Hz are raised to 2 Hz, so a design at 1 Hz must match the one at
    // 2 Hz bit for bit.
    expectSameCoefficients(Kwel::designPeak(rate, 1.0, 1.0, 2.0f),
                           Kwel::designPeak(rate, 2.0, 1.0, 2.0f));
    expectSameCoefficients(Kwel::designLowShelf(rate, 1.0, 1.0, 2.0f),
                           Kwel::designLowShelf(rate, 2.0, 1.0, 2.0f));
    expectSameCoefficients(Kwel::designHighShelf(rate, 1.0, 1.0, 2.0f),
                           Kwel::designHighShelf(rate, 2.0, 1.0, 2.0f));
}

TEST(KwelFilterDesignTest, NonPositiveGainZeroesTheBellNumerator)
{
    // The test fixes the outputs for zero gain: the numerator coefficients become zero and a2
    // becomes NaN.
    const auto c = Kwel::designPeak(rate, 1000.0, 1.0, 0.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(c.coefficients[i], 0.0f);
    EXPECT_TRUE(std::isnan(c.coefficients[4]));
}

TEST(KwelFilterDesignTest, AllPassIsFlatAndClampsItsQ)
{
    const auto c = Kwel::designAllPass(rate, 2000.0, 0.7);
    // An all-pass mirrors its coefficients (a1 = b1, a2 = b0), which keeps the magnitude at 1 at
    // every frequency.
    EXPECT_EQ(c.coefficients[3], c.coefficients[1]);
    EXPECT_EQ(c.coefficients[4], c.coefficients[0]);

    for (double f : {20.0, 2000.0, 15000.0})
        EXPECT_NEAR(magnitudeAt(c, rate, f), 1.0, 1e-5);

    // Q is clamped to the range from 1e-5 to 1000, so both 0 and 5000 give the same design as the
    // nearest bound.
    expectSameCoefficients(Kwel::designAllPass(rate, 2000.0, 0.0),
                           Kwel::designAllPass(rate, 2000.0, 1e-5));
    expectSameCoefficients(Kwel::designAllPass(rate, 2000.0, 5000.0),
                           Kwel::designAllPass(rate, 2000.0, 1000.0));
}

TEST(KwelFilterDesignTest, FirstOrderLowPassHasItsCornerAtHalfTheFrequency)
{
    const auto c = Kwel::designFirstOrderLowPass(48000.0, 1000.0);
    // The pole is placed at a = pi f instead of 2 pi f, with 2 fs = 96000 as the bilinear
    // constant. For f = 1000 Hz that puts the -3 dB point at 500 Hz.
    const double a = 1000.0 * M_PI;

    EXPECT_EQ(c.coefficients[0], static_cast<float>(a / (a + 96000.0)));
    EXPECT_EQ(c.coefficients[1], c.coefficients[0]);
    EXPECT_EQ(c.coefficients[2], 0.0f);
    EXPECT_EQ(c.coefficients[3], static_cast<float>(-(96000.0 - a) / (a + 96000.0)));
    EXPECT_EQ(c.coefficients[4], 0.0f);
    EXPECT_NEAR(magnitudeAt(c, 48000.0, 500.0), std::sqrt(0.5), 5e-3);
    EXPECT_LT(magnitudeAt(c, 48000.0, 1000.0), 0.5);
}

TEST(KwelFilterDesignTest, FirstOrderHighPassHasItsCornerAtHalfTheFrequency)
{
    const auto c = Kwel::designFirstOrderHighPass(48000.0, 1000.0);
    // b1 = -b0 puts a zero at DC.
    EXPECT_EQ(c.coefficients[1], -c.coefficients[0]);
    EXPECT_NEAR(magnitudeAt(c, 48000.0, 500.0), std::sqrt(0.5), 5e-3);
    EXPECT_NEAR(magnitudeAt(c, 48000.0, 20000.0), 1.0, 0.01);
}
} // namespace
