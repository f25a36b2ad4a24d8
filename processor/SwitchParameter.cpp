/*
 * Implements the two-state switch. The atomic on flag is its only changing state: setValue writes
 * it, getValue reads it, and the two texts map to and from the two states.
 */
#include "processor/SwitchParameter.h"

#include "processor/NormalisedValue.h"

float SwitchParameter::getValue() const
{
    return on.load(std::memory_order_relaxed) ? 1.0f : 0.0f;
}

void SwitchParameter::setValue(float newValue)
{
    // When NormalisedValue::held gives no value, nothing is stored and the switch keeps its state.
    if (const auto value = NormalisedValue::held(newValue))
        on.store(isOn(*value), std::memory_order_relaxed);
}

float SwitchParameter::getDefaultValue() const
{
    return onByDefault ? 1.0f : 0.0f;
}

juce::String SwitchParameter::getName(int) const
{
    return paramID;
}

juce::String SwitchParameter::getLabel() const
{
    return {};
}

int SwitchParameter::getNumSteps() const
{
    return 2;
}

bool SwitchParameter::isDiscrete() const
{
    return true;
}

bool SwitchParameter::isBoolean() const
{
    return true;
}

juce::String SwitchParameter::getText(float value, int) const
{
    return isOn(value) ? texts.on : texts.off;
}

float SwitchParameter::getValueForText(const juce::String& text) const
{
    // Any text that does not begin with the on prefix reads as off, the empty string included. For
    // In, the prefix "I" makes "In" read as on.
    return text.startsWith(texts.onPrefix) ? 1.0f : 0.0f;
}
