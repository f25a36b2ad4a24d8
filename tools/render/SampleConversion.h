#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace Zor551Render
{

// Integer samples travel as JUCE's readers and writers hold them: left-justified in 32 bits
// (a 16-bit sample n is n × 2^16). JUCE's readers turn them into floats by scaling with
// 1 / 0x7fffffff, which is exactly 2^-31 as a float; its writers turn floats back by
// scaling with 0x7fffffff, which is not the inverse and takes some samples one step down.
// The renderer reads the integers itself and converts both ways here, with the exact inverse.

// Floats exactly as JUCE's readers make them from integer samples.
void integersToFloats(const int* source, float* destination, int numSamples) noexcept;

// The nearest integer sample of the given depth, left-justified: the inverse of
// integersToFloats for every value that it gives, clipped to the depth's range otherwise.
// Infinities clip to the largest step; NaN, which no integer holds, becomes 0.
int floatToInteger(float sample, int bitsPerSample) noexcept;

// The integer samples to write for a processed block. A sample that equals its input as read
// keeps the input's integer, so that what the processor passes unchanged comes back bit for bit
// even at 32 bits, where a float cannot hold every integer; the others go through
// floatToInteger.
void floatsToIntegers(const float* processed, const int* input, int* destination, int numSamples,
                      int bitsPerSample) noexcept;

} // namespace Zor551Render
