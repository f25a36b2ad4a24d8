/*
 * Keeps the listen mode as the integer 0, 1 or 2 and maps it to the normalised steps 0, 0.5 and 1.
 * setValue clamps host values with NormalisedValue::held before rounding them, so the stored mode
 * always stays within 0...2.
 */
#include "processor/ListenModeParameter.h"

#include "processor/NormalisedValue.h"
#include "processor/ParameterTable.h"
#include "processor/ParameterText.h"

namespace
{
const auto& row = ParameterTable::parameter(ParameterTable::listenMode);
} // namespace

ListenModeParameter::ListenModeParameter()
    : juce::AudioProcessorParameterWithID({row.id, 1}, row.name)
{
}

int ListenModeParameter::modeFor(float value) noexcept
{
    // Rounds to the nearest step, halves upward: 0.24 gives 0.98, so mode 0; 0.25 gives 1.0, so
    // mode 1; 0.75 gives 2.0, so mode 2.
    return ParameterText::truncateToInt(value * 2.0f + 0.5f);
}

float ListenModeParameter::getValue() const
{
    // The inverse of modeFor: modes 0, 1 and 2 give 0, 0.5 and 1.
    return static_cast<float>(mode.load(std::memory_order_relaxed)) * 0.5f;
}

void ListenModeParameter::setValue(float newValue)
{
    if (const auto value = NormalisedValue::held(newValue))
        mode.store(modeFor(*value), std::memory_order_relaxed);
}

float ListenModeParameter::getDefaultValue() const
{
    return row.defaultValue;
}

juce::String ListenModeParameter::getName(int maximumStringLength) const
{
    // Hosts that allow fewer than six characters get the short name.
    return maximumStringLength >= 6 ? row.name : "Lstn";
}

juce::String ListenModeParameter::getLabel() const
{
    return {};
}

int ListenModeParameter::getNumSteps() const
{
    return 3;
}

bool ListenModeParameter::isDiscrete() const
{
    return true;
}

juce::String ListenModeParameter::getText(float value, int maximumStringLength) const
{
    switch (modeFor(value))
    {
    case 0:
        return "Out";
    case 1:
        return maximumStringLength < 8 ? "Det." : "Detector";
    case 2:
        return "DS";
    default:
        // Reached only for values outside 0...1, for example 1.5, which gives mode 3.
        return "Err";
    }
}

float ListenModeParameter::getValueForText(const juce::String& text) const
{
    // Matches the mode texts by a case-sensitive prefix; "Det." and "Detector" both begin with
    // "De", and any other text selects DS.
    if (text.startsWith("O"))
        return 0.0f;
    return text.startsWith("De") ? 0.5f : 1.0f;
}
