/*
 * Declares the Range parameter as a JUCE parameter with its own value, default and text
 * conversions. Its state is the atomic rangeDb, starting at the de-esser's default, which the
 * processor copies into the de-esser from any thread without a lock.
 */
#pragma once

#include "dsp/DeEsserDefaults.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/** Parameter 1, "Range": the de-esser's range, 0...20 dB for 0...1. */
class RangeParameter : public juce::AudioProcessorParameterWithID
{
public:
    RangeParameter();

    float getValue() const override;
    void setValue(float newValue) override;
    float getDefaultValue() const override;
    juce::String getName(int maximumStringLength) const override;
    juce::String getLabel() const override;
    juce::String getText(float value, int maximumStringLength) const override;
    float getValueForText(const juce::String& text) const override;

    /** The range in dB. */
    std::atomic<double> rangeDb{DeEsserDefaults::rangeDb};
};
