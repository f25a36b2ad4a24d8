#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Biquad designers of the filter library (the low-pass is designLowPass). Each computes in
// double and rounds each coefficient to float as it stores it. Frequencies in Hz; gains are
// linear amplitude factors.

namespace Kwel
{
/** Second-order high-pass with its corner at f. */
juce::IIRCoefficients designHighPass(double sampleRate, double f, double Q) noexcept;

/** Band-pass with 0 dB at the centre f. */
juce::IIRCoefficients designBandPass(double sampleRate, double f, double Q) noexcept;

/** Peak (bell) of the given gain at f; frequencies below 2 Hz count as 2 Hz. */
juce::IIRCoefficients designPeak(double sampleRate, double f, double Q, float gain) noexcept;

/** Low shelf with slope S; at f the gain is half the full gain in dB. */
juce::IIRCoefficients designLowShelf(double sampleRate, double f, double S, float gain) noexcept;

/** High shelf with slope S; at f the gain is half the full gain in dB. */
juce::IIRCoefficients designHighShelf(double sampleRate, double f, double S, float gain) noexcept;

/** Second-order all-pass; Q is held within 1e-5 ... 1000. */
juce::IIRCoefficients designAllPass(double sampleRate, double f, double Q) noexcept;

/** First-order low-pass: bilinear transform without prewarping of a section whose corner is
    pi f rad/s, so its -3 dB point lies near f / 2. */
juce::IIRCoefficients designFirstOrderLowPass(double sampleRate, double f) noexcept;

/** First-order high-pass, the counterpart of designFirstOrderLowPass(). */
juce::IIRCoefficients designFirstOrderHighPass(double sampleRate, double f) noexcept;
} // namespace Kwel
