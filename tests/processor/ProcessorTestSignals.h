#pragma once

#include "processor/Zor551AudioProcessor.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <utility>
#include <vector>

/** White noise, loud enough to open the de-esser's gate and rich in the high band. */
inline juce::AudioBuffer<float> makeNoise(int numChannels, int numSamples, float amplitude,
                                          juce::int64 seed = 1)
{
    juce::Random random(seed);
    juce::AudioBuffer<float> buffer(numChannels, numSamples);
    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample(channel, i, amplitude * (2.0f * random.nextFloat() - 1.0f));
    return buffer;
}

/** Runs a whole buffer through the processor in blocks of blockSize samples (the last one
    shorter), as a host does. */
inline void processInBlocks(Zor551AudioProcessor& processor, juce::AudioBuffer<float>& buffer,
                            int blockSize)
{
    juce::MidiBuffer midi;
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        const auto length = std::min(blockSize, buffer.getNumSamples() - start);
        juce::AudioBuffer<float> block(buffer.getArrayOfWritePointers(), buffer.getNumChannels(),
                                       start, length);
        processor.processBlock(block, midi);
    }
}

/** True when every sample is finite and either zero or normal (no subnormal). */
inline bool allSamplesFiniteAndNormal(const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto x = buffer.getSample(channel, i);
            if (!std::isfinite(x) || std::fpclassify(x) == FP_SUBNORMAL)
                return false;
        }
    return true;
}

inline bool buffersEqual(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        if (std::memcmp(a.getReadPointer(channel), b.getReadPointer(channel),
                        sizeof(float) * size_t(a.getNumSamples())) != 0)
            return false;
    return true;
}

/** Records the parameter changes that listeners hear of. */
struct ChangeRecorder : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override
    {
        changes.push_back({index, value});
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}

    std::vector<std::pair<int, float>> changes;
};
