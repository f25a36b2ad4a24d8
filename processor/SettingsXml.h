#pragma once

#include "processor/ParameterTable.h"

#include <juce_core/juce_core.h>

#include <array>
#include <optional>

/**
    The settings text: one element "KWELZOR551SETTINGS" with the attribute Version and one
    attribute per parameter holding its normalised value, e.g.
    <KWELZOR551SETTINGS Version="1.0.0" Frequency="0.5" Range="..." HF="0" Listen="0" In="1"/>
*/
namespace SettingsXml
{
constexpr int numParameters = ParameterTable::numParameters;

/** The attribute name of parameter `index` (from the parameter table); empty for any other
    index. */
juce::String attributeName(int index);

/** The text for the five normalised values, in parameter-index order. */
juce::String write(const std::array<float, numParameters>& values);

/** The values read back by attribute name, in parameter-index order; an attribute that is
    missing or not a number within 0...1 gives no value. No result when the text is not
    exactly one well-formed settings element (see write()) with nothing but white space around
    it: an attribute given twice makes it malformed. */
std::optional<std::array<std::optional<float>, numParameters>> read(const juce::String& text);
} // namespace SettingsXml
