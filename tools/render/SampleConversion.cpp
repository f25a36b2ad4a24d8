/*
 * Converts between floats and JUCE's left-justified 32-bit integer samples. Integers become floats
 * with the readers' 2^-31 scale, and floats go back by rounding at the target depth. A processed
 * float that still equals its input keeps the input's integer.
 */
#include "tools/render/SampleConversion.h"

#include <cmath>
#include <cstdint>

namespace Zor551Render
{
namespace
{

// The scale of JUCE's readers, 2^-31.
constexpr float readScale = 1.0f / static_cast<float>(0x7fffffff);

} // namespace

void integersToFloats(const int* source, float* destination, int numSamples) noexcept
{
    juce::FloatVectorOperations::convertFixedToFloat(destination, source, readScale, numSamples);
}

int floatToInteger(float sample, int bitsPerSample) noexcept
{
    if (std::isnan(sample))
        return 0;

    const double steps = std::ldexp(1.0, bitsPerSample - 1); // steps per unit: 2^(bits - 1)
    // At 16 bits, steps is 32768: 0.5 rounds to 16384, and 1.0 or +infinity clips to 32767; the
    // result is then shifted up by 16 bits.
    const double step = juce::jlimit(-steps, steps - 1.0, std::round((double)sample * steps));
    return (int)((std::int64_t)step * (std::int64_t{1} << (32 - bitsPerSample)));
}

void floatsToIntegers(const float* processed, const int* input, int* destination, int numSamples,
                      int bitsPerSample) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        destination[i] = processed[i] == (float)input[i] * readScale
                             ? input[i]
                             : floatToInteger(processed[i], bitsPerSample);
}

} // namespace Zor551Render
