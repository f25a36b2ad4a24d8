#pragma once

#include "dsp/KwelEffect.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

namespace Kwel
{
/** An effect of the filter library: a KwelEffect that can also be reset. */
class Effect : public KwelEffect
{
public:
    /** Returns the effect to its unprepared state; does nothing here. */
    virtual void reset() {}
};

/** Base of the library's filters. */
class Filter : public Effect
{
};

/**
    A biquad filter effect: designs one of nine shapes at prepare() and runs one
    juce::IIRFilter per channel. Design changes take effect at the next prepare().
*/
class IIRFilter : public Filter
{
public:
    enum Type
    {
        highPass = 0,
        lowPass = 1,
        peak = 2,
        allPass = 3,
        bandPass = 4,
        lowShelf = 5,
        highShelf = 6,
        firstOrderHighPass = 7,
        firstOrderLowPass = 8
    };

    /** A design: a Type (other values keep the last coefficients), the frequency in Hz, the
        Q (the slope for the shelves) and the linear gain of the bell and the shelves. */
    IIRFilter(int filterType, double frequency, double q, double gain) noexcept;

    /** Stores a new design for the next prepare(). */
    void setDesign(int newFilterType, double newFrequency, double newQ, double newGain) noexcept;

    /** Designs the coefficients for the rate and restarts every channel filter from zero. */
    void prepare(double newSampleRate, int newNumChannels) override;

    /** Deletes every channel filter until the next prepare(). */
    void reset() override;

    /** Filters one channel in place; a channel without a filter is left as it is. */
    void processChannel(float* samples, int numSamples, int channel) noexcept override;

    juce::IIRCoefficients getCoefficients() const noexcept { return coefficients; }
    int getNumChannelFilters() const noexcept { return channelFilters.size(); }

private:
    int filterType;
    double frequency;
    double q;
    double gain;
    juce::OwnedArray<juce::IIRFilter> channelFilters;
    juce::IIRCoefficients coefficients;
};

/**
    Effects run in series: every stage of `stages`, then every stage of `laterStages`, in
    prepare(), reset() and processChannel() alike. The cascade owns its stages.
*/
class FilterCascade : public Effect
{
public:
    FilterCascade() noexcept = default;

    void addStage(std::unique_ptr<Effect> stage);
    void addLaterStage(std::unique_ptr<Effect> stage);

    void prepare(double newSampleRate, int newNumChannels) override;
    void reset() override;
    void processChannel(float* samples, int numSamples, int channel) noexcept override;

    bool isPrepared() const noexcept { return prepared; }

private:
    juce::OwnedArray<Effect> stages;
    juce::OwnedArray<Effect> laterStages; // deleted before `stages`
    bool prepared = false;
};
} // namespace Kwel
