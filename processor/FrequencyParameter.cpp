#include "processor/FrequencyParameter.h"

#include "dsp/SallenKeyModel.h"
#include "processor/FrequencyTaper.h"
#include "processor/NormalisedValue.h"
#include "processor/ParameterTable.h"
#include "processor/ParameterText.h"

namespace
{
const auto& row = ParameterTable::parameter(ParameterTable::frequency);
} // namespace

FrequencyParameter::FrequencyParameter()
    : juce::AudioProcessorParameterWithID({row.id, 1}, row.name),
      resistance(resistanceAt(row.defaultValue)), cutoffHz(cutoffHzFor(resistance.load()))
{
}

double FrequencyParameter::resistanceAt(double position) noexcept
{
    return frequencyTaper.valueAt(position);
}

double FrequencyParameter::cutoffHzFor(double ohms) noexcept
{
    return SallenKeyModel::cutoffHzForPot(ohms);
}

float FrequencyParameter::getValue() const
{
    return static_cast<float>(
        frequencyTaper.positionOf(resistance.load(std::memory_order_relaxed)));
}

void FrequencyParameter::setValue(float newValue)
{
    const auto position = NormalisedValue::held(newValue);
    if (!position)
        return;

    const auto ohms = resistanceAt(*position);
    resistance.store(ohms, std::memory_order_relaxed);
    cutoffHz.store(cutoffHzFor(ohms), std::memory_order_relaxed);
}

float FrequencyParameter::getDefaultValue() const
{
    return row.defaultValue;
}

juce::String FrequencyParameter::getName(int) const
{
    return row.name;
}

juce::String FrequencyParameter::getLabel() const
{
    return "kHz";
}

juce::String FrequencyParameter::getText(float value, int) const
{
    // Half the modelled cut-off, in kHz.
    return ParameterText::fixed(cutoffHzFor(resistanceAt(value)) * 0.5 * 0.001, 2);
}

float FrequencyParameter::getValueForText(const juce::String& text) const
{
    const auto kHz = ParameterText::typedNumber(text);
    if (!kHz)
        return getValue();

    // The numbers shown at the ends, and any beyond them, read as those ends exactly: the
    // model's cut-off at the top lies a little above its rounded text, and numbers outside
    // the taper's table would otherwise find no position.
    if (*kHz <= getText(0.0f, 0).getFloatValue())
        return 0.0f;
    if (*kHz >= getText(1.0f, 0).getFloatValue())
        return 1.0f;

    // The inverse of getText: the shown kHz number back to a cut-off, a resistance and a position.
    const auto hz = (*kHz * 1000.0f) * 2.0f;
    return static_cast<float>(
        frequencyTaper.positionOf(SallenKeyModel::potResistanceForCutoff(hz)));
}
