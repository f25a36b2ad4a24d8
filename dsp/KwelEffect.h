#pragma once

/**
    Base of a multichannel effect that works on one channel at a time: it knows the sample
    rate and channel count, and process() hands each channel to processChannel().
*/
class KwelEffect
{
public:
    KwelEffect() noexcept = default;
    virtual ~KwelEffect() = default;

    /** Stores the sample rate (Hz) and the channel count. */
    virtual void prepare(double newSampleRate, int newNumChannels);

    /** Calls processChannel() for each prepared channel, in order. */
    virtual void process(float** channelData, int numSamples) noexcept;

    /** Processes one channel's block in place. */
    virtual void processChannel(float* samples, int numSamples, int channel) noexcept = 0;

    double getSampleRate() const noexcept { return sampleRate; }
    int getNumChannels() const noexcept { return numChannels; }

protected:
    double sampleRate = 44100.0;
    int numChannels = 1;
};
