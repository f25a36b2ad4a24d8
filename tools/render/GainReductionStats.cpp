/*
 * Accumulates meter readings into a sample-weighted mean, the largest reading and the samples in
 * blocks above 1 dB.
 */
#include "tools/render/GainReductionStats.h"

namespace Zor551Render
{

void GainReductionStats::addBlock(double gainReductionDb, int blockSamples) noexcept
{
    numSamples += blockSamples;
    // Example: 2 dB over 441 samples, then 0 dB over 441, give a mean of 1 dB.
    weightedSumDb += gainReductionDb * blockSamples;
    maximumDb = juce::jmax(maximumDb, gainReductionDb);

    // Strictly more than 1: a reading of exactly 1.0 dB is not counted.
    if (gainReductionDb > 1.0)
        samplesAboveOneDb += blockSamples;
}

double GainReductionStats::getMeanDb() const noexcept
{
    // No blocks give 0 rather than a division by zero.
    return numSamples > 0 ? weightedSumDb / (double)numSamples : 0.0;
}

double GainReductionStats::getShareAboveOneDb() const noexcept
{
    return numSamples > 0 ? (double)samplesAboveOneDb / (double)numSamples : 0.0;
}

} // namespace Zor551Render
