#pragma once

#include "processor/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/**
    An on/off parameter with two steps: on for normalised values from 0.5 (NaN shows off). Its
    name is its ID; it shows one of two texts and reads as on any text that begins with a
    given prefix (case-sensitive). Hosts see it as a boolean switch (a VST3 step count of 1,
    an LV2 toggle) labelled with the two texts.
*/
class SwitchParameter : public juce::AudioProcessorParameterWithID
{
public:
    /** The display texts of the two states and the prefix that parses as on. */
    struct Texts
    {
        const char* on;
        const char* off;
        const char* onPrefix;
    };

    /** The switch of a row of the parameter table, on by default when the row's default is. */
    SwitchParameter(const ParameterTable::Parameter& row, Texts stateTexts)
        : juce::AudioProcessorParameterWithID({row.id, 1}, row.id), on(isOn(row.defaultValue)),
          onByDefault(isOn(row.defaultValue)), texts(stateTexts)
    {
    }

    float getValue() const override;
    void setValue(float newValue) override;
    float getDefaultValue() const override;
    juce::String getName(int maximumStringLength) const override;
    juce::String getLabel() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isBoolean() const override;
    juce::String getText(float value, int maximumStringLength) const override;
    float getValueForText(const juce::String& text) const override;

    /** Whether the switch is on. */
    std::atomic<bool> on;

private:
    static bool isOn(float value) noexcept { return value >= 0.5f; }

    const bool onByDefault;
    const Texts texts;
};

/** Parameter 2, "HF": reduce the high band only. Shows "On" or "Off". */
class HFParameter : public SwitchParameter
{
public:
    HFParameter()
        : SwitchParameter(ParameterTable::parameter(ParameterTable::hf), {"On", "Off", "On"})
    {
    }
};

/** Parameter 4, "In": off bypasses the de-esser. Shows "In" or "Bypass". */
class InParameter : public SwitchParameter
{
public:
    InParameter()
        : SwitchParameter(ParameterTable::parameter(ParameterTable::in), {"In", "Bypass", "I"})
    {
    }
};
