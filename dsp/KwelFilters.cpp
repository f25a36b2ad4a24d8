/*
 * Implements the biquad effect and the series cascade. IIRFilter keeps a design until prepare(),
 * which turns it into one coefficient set and rebuilds one juce::IIRFilter per channel, so each
 * prepare() also clears the filter history. reset() deletes those filters, and processChannel()
 * then does nothing until the next prepare(). FilterCascade forwards prepare(), reset() and
 * processChannel() to `stages` and then `laterStages`, and counts as prepared from prepare() until
 * reset().
 */
#include "dsp/KwelFilters.h"

#include "dsp/KwelFilterDesigns.h"
#include "dsp/LowPassDesign.h"

namespace Kwel
{
IIRFilter::IIRFilter(int newFilterType, double newFrequency, double newQ, double newGain) noexcept
    : filterType(newFilterType), frequency(newFrequency), q(newQ), gain(newGain)
{
}

void IIRFilter::setDesign(int newFilterType, double newFrequency, double newQ,
                          double newGain) noexcept
{
    filterType = newFilterType;
    frequency = newFrequency;
    q = newQ;
    gain = newGain;
}

void IIRFilter::prepare(double newSampleRate, int newNumChannels)
{
    Effect::prepare(newSampleRate, newNumChannels);
    // The gain is rounded to float once here for the bell and shelf designers; the other designs
    // ignore it.
    const auto g = static_cast<float>(gain);

    switch (filterType)
    {
    case highPass:
        coefficients = designHighPass(sampleRate, frequency, q);
        break;
    case lowPass:
        // designLowPass takes Q before the frequency, unlike the other designers.
        coefficients = designLowPass(sampleRate, q, frequency);
        break;
    case peak:
        coefficients = designPeak(sampleRate, frequency, q, g);
        break;
    case allPass:
        coefficients = designAllPass(sampleRate, frequency, q);
        break;
    case bandPass:
        coefficients = designBandPass(sampleRate, frequency, q);
        break;
    case lowShelf:
        // For the shelves, q is passed as the slope S.
        coefficients = designLowShelf(sampleRate, frequency, q, g);
        break;
    case highShelf:
        coefficients = designHighShelf(sampleRate, frequency, q, g);
        break;
    case firstOrderHighPass:
        coefficients = designFirstOrderHighPass(sampleRate, frequency);
        break;
    case firstOrderLowPass:
        coefficients = designFirstOrderLowPass(sampleRate, frequency);
        break;
    default:
        break; // no design: keep the last coefficients
    }

    // The OwnedArray deletes the old filters here, so every channel starts from zero state with
    // the new coefficients.
    channelFilters.clear();

    for (int i = 0; i < newNumChannels; ++i)
        channelFilters.add(new juce::IIRFilter())->setCoefficients(coefficients);
}

void IIRFilter::reset()
{
    channelFilters.clear();
}

void IIRFilter::processChannel(float* samples, int numSamples, int channel) noexcept
{
    // OwnedArray's operator[] returns null for an out-of-range index, so a channel past the
    // prepared count, or any channel after reset(), is left untouched.
    if (auto* filter = channelFilters[channel])
        filter->processSamples(samples, numSamples);
}

void FilterCascade::addStage(std::unique_ptr<Effect> stage)
{
    stages.add(stage.release());
}

void FilterCascade::addLaterStage(std::unique_ptr<Effect> stage)
{
    laterStages.add(stage.release());
}

void FilterCascade::prepare(double newSampleRate, int newNumChannels)
{
    Effect::prepare(newSampleRate, newNumChannels);

    // The order here is the same as in reset() and processChannel(): every earlier stage before
    // any later one.
    for (auto* list : {&stages, &laterStages})
        for (auto* stage : *list)
            stage->prepare(newSampleRate, newNumChannels);

    prepared = true;
}

void FilterCascade::reset()
{
    prepared = false;

    for (auto* list : {&stages, &laterStages})
        for (auto* stage : *list)
            stage->reset();
}

void FilterCascade::processChannel(float* samples, int numSamples, int channel) noexcept
{
    for (auto* list : {&stages, &laterStages})
        for (auto* stage : *list)
            stage->processChannel(samples, numSamples, channel);
}
} // namespace Kwel
