#pragma once

#include "tools/render/GainReductionStats.h"

namespace Zor551Render
{

struct RenderSummary
{
    juce::String inputPath;
    juce::String outputPath;
    juce::String outputFormat; // e.g. "WAV, 48000 Hz, 16-bit, mono"
    double sampleRate = 0.0;
    GainReductionStats gainReduction;
    juce::int64 numNonFiniteInputSamples = 0;
};

// The lines printed when a render has finished:
//   Input:          <path>
//   Output:         <path> (<format>)
//   Duration:       1.43 s (68608 samples)
//   Gain reduction: mean 0.85 dB, maximum 7.12 dB
//   Above 1 dB:     12.3 % of the time
//   Not finite:     0 input samples
juce::String formatSummary(const RenderSummary& summary);

} // namespace Zor551Render
