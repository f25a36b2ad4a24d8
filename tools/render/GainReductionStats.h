#pragma once

#include <juce_core/juce_core.h>

namespace Zor551Render
{

// Gain reduction over a render, from the meter value read after each block, each block
// weighted by its length in samples.
class GainReductionStats
{
public:
    void addBlock(double gainReductionDb, int numSamples) noexcept;

    juce::int64 getNumSamples() const noexcept { return numSamples; }
    double getMeanDb() const noexcept;
    double getMaximumDb() const noexcept { return maximumDb; }

    // Share of the samples, 0 to 1, in blocks with more than 1 dB of reduction.
    double getShareAboveOneDb() const noexcept;

private:
    juce::int64 numSamples = 0;
    juce::int64 samplesAboveOneDb = 0;
    double weightedSumDb = 0.0;
    double maximumDb = 0.0;
};

} // namespace Zor551Render
