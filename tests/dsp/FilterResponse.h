#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <complex>

/** The magnitude of a biquad's frequency response at `frequency` Hz, evaluated in double from
    the float coefficients (b0, b1, b2, a1, a2). */
inline double magnitudeAt(const juce::IIRCoefficients& c, double sampleRate, double frequency)
{
    const double w = 2.0 * M_PI * frequency / sampleRate;
    const std::complex<double> z1 = std::polar(1.0, -w);
    const std::complex<double> z2 = z1 * z1;
    const auto* k = c.coefficients;
    const auto numerator = double(k[0]) + double(k[1]) * z1 + double(k[2]) * z2;
    const auto denominator = 1.0 + double(k[3]) * z1 + double(k[4]) * z2;
    return std::abs(numerator / denominator);
}
