#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/** An on/off parameter with two steps: on for normalised values from 0.5 (NaN is off). */
class SwitchParameter : public juce::AudioProcessorParameterWithID
{
public:
    SwitchParameter(const juce::String& parameterId, bool initiallyOn)
        : juce::AudioProcessorParameterWithID({parameterId, 1}, parameterId), on(initiallyOn)
    {
    }

    float getValue() const override;
    void setValue(float newValue) override;
    int getNumSteps() const override;

    /** Whether the switch is on. */
    std::atomic<bool> on;

protected:
    static bool isOn(float value) noexcept { return value >= 0.5f; }
};

/** Parameter 2, "HF": reduce the high band only. */
class HFParameter : public SwitchParameter
{
public:
    HFParameter() : SwitchParameter("HF", false) {}

    float getDefaultValue() const override;
    juce::String getName(int maximumStringLength) const override;
    juce::String getLabel() const override;
    juce::String getText(float value, int maximumStringLength) const override;
    float getValueForText(const juce::String& text) const override;
};

/** Parameter 4, "In": off bypasses the de-esser. */
class InParameter : public SwitchParameter
{
public:
    InParameter() : SwitchParameter("In", true) {}

    float getDefaultValue() const override;
    juce::String getName(int maximumStringLength) const override;
    juce::String getLabel() const override;
    juce::String getText(float value, int maximumStringLength) const override;
    float getValueForText(const juce::String& text) const override;
};
