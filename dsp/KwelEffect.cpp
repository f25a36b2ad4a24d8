/*
 * Keeps the prepared rate and channel count and hands a block to processChannel() one channel at a
 * time, in index order.
 */
#include "dsp/KwelEffect.h"

void KwelEffect::prepare(double newSampleRate, int newNumChannels)
{
    sampleRate = newSampleRate;
    numChannels = newNumChannels;
}

void KwelEffect::process(float** channelData, int numSamples) noexcept
{
    for (int channel = 0; channel < numChannels; ++channel)
        processChannel(channelData[channel], numSamples, channel);
}
