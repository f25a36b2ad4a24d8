#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/**
    Parameter 3, "ListenMode": what the de-esser lets through. Mode 0 is the normal output
    ("Out"), 1 the detector band ("Detector"), 2 the difference ("DS"); the text of a value
    outside 0...1, which the parameter never holds, is "Err". Hosts see three discrete steps
    (a VST3 step count of 2, an LV2 enumeration) labelled with the mode texts.
*/
class ListenModeParameter : public juce::AudioProcessorParameterWithID
{
public:
    ListenModeParameter();

    /** The mode a normalised value selects: value * 2 + 0.5 truncated toward zero. */
    static int modeFor(float value) noexcept;

    float getValue() const override;
    void setValue(float newValue) override;
    float getDefaultValue() const override;
    juce::String getName(int maximumStringLength) const override;
    juce::String getLabel() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    juce::String getText(float value, int maximumStringLength) const override;
    float getValueForText(const juce::String& text) const override;

    /** The listen mode. */
    std::atomic<int> mode{0};
};
