#include "processor/RangeParameter.h"

#include "processor/ParameterText.h"

RangeParameter::RangeParameter() : juce::AudioProcessorParameterWithID({"Range", 1}, "Range") {}

float RangeParameter::getValue() const
{
    return static_cast<float>(rangeDb.load(std::memory_order_relaxed) * 0.05);
}

void RangeParameter::setValue(float newValue)
{
    rangeDb.store(static_cast<double>(newValue) * 20.0, std::memory_order_relaxed);
}

float RangeParameter::getDefaultValue() const
{
    return static_cast<float>(DeEsserDefaults::rangeDb * 0.05);
}

juce::String RangeParameter::getName(int) const
{
    return "Range";
}

juce::String RangeParameter::getLabel() const
{
    return "dB";
}

juce::String RangeParameter::getText(float value, int) const
{
    return ParameterText::fixed(value * 20.0f, 1);
}

float RangeParameter::getValueForText(const juce::String& text) const
{
    return text.getFloatValue() * 0.05f;
}
