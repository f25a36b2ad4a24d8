#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** A coefficient set in JUCE's order (b0, b1, b2, a1, a2, already divided by a0), each
    computed in double and rounded to float. */
juce::IIRCoefficients roundedCoefficients(double b0, double b1, double b2, double a1,
                                          double a2) noexcept;

/**
    A second-order low-pass at `frequency` (Hz) with the given Q: the bilinear transform of
    1 / (s^2/w0^2 + s/(Q w0) + 1), prewarped at the cut-off. Computed in double, each
    coefficient rounded to float as it is stored.
*/
juce::IIRCoefficients designLowPass(double sampleRate, double Q, double frequency) noexcept;

/** The highest cut-off of the split filter, as a fraction of the sample rate. */
constexpr double maximumSplitCutoffRatio = 0.4;

/**
    The modelled Sallen-Key low-pass (see SallenKeyModel) with the resistors r1 and r2 (ohms),
    as a second-order digital low-pass. A cut-off above maximumSplitCutoffRatio times the
    sample rate is held there, so the filter stays stable at every rate.
*/
juce::IIRCoefficients designSallenKeyLowPass(double sampleRate, double r1, double r2) noexcept;
