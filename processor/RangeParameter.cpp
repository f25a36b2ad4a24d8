/*
 * Stores the range in decibels, from 0 to 20, as the normalised value times 20. getValue converts
 * back by multiplying by 0.05, and the text conversions use the same factor with one decimal
 * place.
 */
#include "processor/RangeParameter.h"

#include "processor/NormalisedValue.h"
#include "processor/ParameterTable.h"
#include "processor/ParameterText.h"

namespace
{
const auto& row = ParameterTable::parameter(ParameterTable::range);
} // namespace

RangeParameter::RangeParameter() : juce::AudioProcessorParameterWithID({row.id, 1}, row.name) {}

float RangeParameter::getValue() const
{
    return static_cast<float>(rangeDb.load(std::memory_order_relaxed) * 0.05);
}

void RangeParameter::setValue(float newValue)
{
    // The value is held to 0...1 first, so rangeDb stays within 0...20 dB; NaN or an infinity
    // leaves it unchanged.
    if (const auto value = NormalisedValue::held(newValue))
        rangeDb.store(static_cast<double>(*value) * 20.0, std::memory_order_relaxed);
}

float RangeParameter::getDefaultValue() const
{
    return row.defaultValue;
}

juce::String RangeParameter::getName(int) const
{
    return row.name;
}

juce::String RangeParameter::getLabel() const
{
    return "dB";
}

juce::String RangeParameter::getText(float value, int) const
{
    // For example, 0.375 shows as "7.5".
    return ParameterText::fixed(value * 20.0f, 1);
}

float RangeParameter::getValueForText(const juce::String& text) const
{
    // A number beyond the range lands at its end; a text without one changes nothing.
    const auto dB = ParameterText::typedNumber(text);
    if (!dB)
        return getValue();

    // A typed 7.5 gives 0.375; 30 is held at 1 (20 dB), and -3 is held at 0.
    return juce::jlimit(0.0f, 1.0f, *dB * 0.05f);
}
