#include "processor/SwitchParameter.h"

float SwitchParameter::getValue() const
{
    return on.load(std::memory_order_relaxed) ? 1.0f : 0.0f;
}

void SwitchParameter::setValue(float newValue)
{
    on.store(isOn(newValue), std::memory_order_relaxed);
}

int SwitchParameter::getNumSteps() const
{
    return 2;
}

float HFParameter::getDefaultValue() const
{
    return 0.0f;
}

juce::String HFParameter::getName(int) const
{
    return "HF";
}

juce::String HFParameter::getLabel() const
{
    return {};
}

juce::String HFParameter::getText(float value, int) const
{
    return isOn(value) ? "On" : "Off";
}

float HFParameter::getValueForText(const juce::String& text) const
{
    return text.startsWith("On") ? 1.0f : 0.0f;
}

float InParameter::getDefaultValue() const
{
    return 1.0f;
}

juce::String InParameter::getName(int) const
{
    return "In";
}

juce::String InParameter::getLabel() const
{
    return {};
}

juce::String InParameter::getText(float value, int) const
{
    return isOn(value) ? "In" : "Bypass";
}

float InParameter::getValueForText(const juce::String& text) const
{
    return text.startsWith("I") ? 1.0f : 0.0f;
}
