/*
 * Checks the conversion between left-justified integer samples and floats: every 8-, 16- and
 * 24-bit step survives a round trip, values between steps round to the nearest step, out-of-range
 * values clip, NaN becomes silence, and untouched 32-bit samples keep their integer.
 */
#include "tools/render/SampleConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using namespace Zor551Render;

namespace
{

// Puts an n-bit step in the high bits of 32: 16-bit step 100 becomes 100 × 65536 = 6553600, and at
// 32 bits the factor is 1.
int leftJustified(std::int64_t step, int bitsPerSample)
{
    return (int)(step * (std::int64_t{1} << (32 - bitsPerSample)));
}

float asRead(int sample)
{
    float value = 0.0f;
    integersToFloats(&sample, &value, 1);
    return value;
}

} // namespace

TEST(SampleConversion, EveryStepComesBackFromItsFloat)
{
    for (const int bits : {8, 16, 24})
    {
        const std::int64_t highest = (std::int64_t{1} << (bits - 1)) - 1;
        std::int64_t mismatches = 0;

        // Covers every step, over 16 million of them at 24 bits, and counts mismatches so that a
        // failure reports one message.
        for (std::int64_t step = -highest - 1; step <= highest; ++step)
        {
            const int sample = leftJustified(step, bits);
            mismatches += floatToInteger(asRead(sample), bits) != sample ? 1 : 0;
        }
        EXPECT_EQ(mismatches, 0) << bits << " bits";
    }
}

TEST(SampleConversion, ValuesBetweenStepsGoToTheNearest)
{
    // 16 bits: one step is 2^-15.
    const float step = 1.0f / 32768.0f;
    EXPECT_EQ(floatToInteger(100.4f * step, 16), leftJustified(100, 16));
    EXPECT_EQ(floatToInteger(100.6f * step, 16), leftJustified(101, 16));
    EXPECT_EQ(floatToInteger(-100.6f * step, 16), leftJustified(-101, 16));
    // At 24 bits, 0.25 is 2^21 = 2097152 steps, and half a 16-bit step is 128 steps of 2^-23, so
    // the sum must come back exactly.
    EXPECT_EQ(floatToInteger(0.5f * step + 0.25f, 24), leftJustified(2097152 + 128, 24));
}

TEST(SampleConversion, BeyondFullScaleClipsAndNaNIsSilence)
{
    const float infinity = std::numeric_limits<float>::infinity();

    for (const int bits : {8, 16, 24, 32})
    {
        const int highest = leftJustified((std::int64_t{1} << (bits - 1)) - 1, bits);
        EXPECT_EQ(floatToInteger(1.0f, bits), highest) << bits;
        EXPECT_EQ(floatToInteger(3.5f, bits), highest) << bits;
        EXPECT_EQ(floatToInteger(infinity, bits), highest) << bits;
        EXPECT_EQ(floatToInteger(-1.0f, bits), std::numeric_limits<int>::min()) << bits;
        EXPECT_EQ(floatToInteger(-infinity, bits), std::numeric_limits<int>::min()) << bits;
        EXPECT_EQ(floatToInteger(std::nanf(""), bits), 0) << bits;
    }
}

TEST(SampleConversion, UnchangedSamplesKeepTheirIntegerEvenAt32Bits)
{
    // 32-bit integers with more significant bits than a float holds.
    const int input[] = {0x7fffffff, 0x40000001, -0x7fffffff, 123456789};
    float processed[4];
    integersToFloats(input, processed, 4);
    processed[3] = 0.25f; // changed by the processor

    int output[4];
    // The original integers go in beside the floats, so the three unchanged values must return
    // their exact integer despite float rounding, while the changed 0.25 becomes 0.25 × 2^31 =
    // 2^29.
    floatsToIntegers(processed, input, output, 4, 32);

    EXPECT_EQ(output[0], input[0]);
    EXPECT_EQ(output[1], input[1]);
    EXPECT_EQ(output[2], input[2]);
    EXPECT_EQ(output[3], 1 << 29);
}
