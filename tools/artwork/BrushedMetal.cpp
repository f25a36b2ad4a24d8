/*
 * Generates a brushed-metal texture from one seeded generator. Each row gets long and short grain
 * from twice-blurred noise, a row offset related to the previous row, and per-pixel noise. A
 * horizontal band of sheen strengthens all of these. The sum is added to each channel of the base
 * colour and clamped. Every random draw comes in a fixed order, so the seed alone fixes the
 * picture.
 */
#include "BrushedMetal.h"

#include <cmath>
#include <vector>

namespace
{
// One pass of a running mean of `length` samples, wrapping round at the ends.
std::vector<float> boxBlur(const std::vector<float>& values, int length)
{
    const int count = (int)values.size();
    std::vector<float> result((size_t)count);
    float sum = 0.0f;

    // Primes the window with `length` samples centred on index 0: for 9 they are -4..4, for 60
    // they are -30..29. The wrap assumes length/2 is at most the sample count.
    for (int i = -length / 2; i < length - length / 2; ++i)
        sum += values[(size_t)((i + count) % count)];

    for (int i = 0; i < count; ++i)
    {
        result[(size_t)i] = sum / (float)length;
        // Slides the window one step: the sample entering on the right is added and the one
        // leaving on the left is removed.
        sum += values[(size_t)((i + length - length / 2) % count)];
        sum -= values[(size_t)((i - length / 2 + count) % count)];
    }
    return result;
}

std::vector<float> streaks(juce::Random& random, int width, int length)
{
    std::vector<float> noise((size_t)width);

    for (auto& sample : noise)
        sample = random.nextFloat() - 0.5f;

    // Two box passes give triangle-shaped smoothing, and the values stay within ±0.5. The wrap
    // makes each row's streaks join across its ends.
    return boxBlur(boxBlur(noise, length), length);
}
} // namespace

namespace BrushedMetal
{
juce::Image render(int width, int height, juce::Colour base, juce::int64 seed)
{
    juce::Image image(juce::Image::RGB, width, height, false);
    juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
    juce::Random random(seed);
    float rowLevel = 0.0f;

    // Light catching the grain: a soft upright band of sheen across the brushing.
    std::vector<float> sheen((size_t)width);

    for (int x = 0; x < width; ++x)
    {
        // A Gaussian centred at 36% of the width: 1 at the centre, and about 0.37 at 20% of the
        // width away from it.
        const float distance = ((float)x - 0.36f * (float)width) / (0.2f * (float)width);
        sheen[(size_t)x] = std::exp(-distance * distance);
    }

    for (int y = 0; y < height; ++y)
    {
        // Neighbouring rows are related a little, so the grain forms fine bands.
        rowLevel = rowLevel * 0.35f + (random.nextFloat() - 0.5f) * 7.0f;
        const auto longGrain = streaks(random, width, 60);
        const auto shortGrain = streaks(random, width, 9);

        for (int x = 0; x < width; ++x)
        {
            const float lift = sheen[(size_t)x];
            const float grain =
                rowLevel + longGrain[(size_t)x] * 70.0f + shortGrain[(size_t)x] * 22.0f;
            // Inside the sheen band the offset gains up to 9 levels and the grain is amplified up
            // to 1.8 times; the pixel noise adds ±2.5.
            const float offset =
                lift * 9.0f + grain * (1.0f + lift * 0.8f) + (random.nextFloat() - 0.5f) * 5.0f;
            const auto shade = [offset](juce::uint8 channel)
            { return (juce::uint8)juce::jlimit(0, 255, juce::roundToInt(channel + offset)); };
            pixels.setPixelColour(
                x, y,
                juce::Colour(shade(base.getRed()), shade(base.getGreen()), shade(base.getBlue())));
        }
    }
    return image;
}
} // namespace BrushedMetal
