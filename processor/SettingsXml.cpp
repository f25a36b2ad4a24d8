#include "processor/SettingsXml.h"

#include "processor/ParameterText.h"
#include "processor/PluginIdentity.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace SettingsXml
{
namespace
{
const char* const tagName = "KWELZOR551SETTINGS";
const char* const attributeNames[numParameters] = {"Frequency", "Range", "HF", "Listen", "In"};

std::optional<float> parseValue(const juce::String& text)
{
    const auto utf8 = text.toStdString();
    double value = 0.0;
    const auto* end = utf8.data() + utf8.size();
    const auto result = std::from_chars(utf8.data(), end, value);

    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value) ||
        std::abs(value) > std::numeric_limits<float>::max())
        return std::nullopt;

    return static_cast<float>(value);
}
} // namespace

juce::String attributeName(int index)
{
    return juce::isPositiveAndBelow(index, numParameters) ? attributeNames[index] : "";
}

juce::String write(const std::array<float, numParameters>& values)
{
    juce::String text;
    text << "<" << tagName << " Version=\"" << PluginIdentity::versionString << "\"";

    for (int i = 0; i < numParameters; ++i)
        text << " " << attributeNames[i] << "=\""
             << ParameterText::general20(static_cast<double>(values[size_t(i)])) << "\"";

    return text + "/>";
}

std::optional<std::array<std::optional<float>, numParameters>> read(const juce::String& text)
{
    // JUCE's parser forgives a missing end of the element; a cut-off text is not accepted here.
    juce::XmlDocument document(text);
    const auto element = document.getDocumentElement();
    if (element == nullptr || document.getLastParseError().isNotEmpty() ||
        !text.trimEnd().endsWith(">") || !element->hasTagName(tagName))
        return std::nullopt;

    std::array<std::optional<float>, numParameters> values;
    for (int i = 0; i < numParameters; ++i)
        if (element->hasAttribute(attributeNames[i]))
            values[size_t(i)] = parseValue(element->getStringAttribute(attributeNames[i]));

    return values;
}
} // namespace SettingsXml
