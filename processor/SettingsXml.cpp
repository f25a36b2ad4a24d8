#include "processor/SettingsXml.h"

#include "processor/ParameterTable.h"
#include "processor/ParameterText.h"
#include "processor/PluginIdentity.h"

#include <charconv>
#include <string_view>

namespace SettingsXml
{
namespace
{
constexpr std::string_view tagName = "KWELZOR551SETTINGS";

const char* attributeNameAt(int index)
{
    return ParameterTable::parameters[size_t(index)].attributeName;
}

std::optional<float> parseValue(const juce::String& text)
{
    const auto utf8 = text.toStdString();
    double value = 0.0;
    const auto* end = utf8.data() + utf8.size();
    const auto result = std::from_chars(utf8.data(), end, value);

    // Every parameter's normalised value lies within 0...1 (this also refuses NaN).
    if (result.ec != std::errc() || result.ptr != end || !(value >= 0.0 && value <= 1.0))
        return std::nullopt;

    return static_cast<float>(value);
}

bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

/** Whether the text is one empty settings element, <KWELZOR551SETTINGS .../>, with the exact
    tag and only white space around it: no declaration, comment, text or second element, and
    no element inside it. Checked in one pass before any XML parsing, so that the parser only
    ever sees a single flat element. */
bool isOneEmptySettingsElement(std::string_view text)
{
    while (!text.empty() && isXmlSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isXmlSpace(text.back()))
        text.remove_suffix(1);

    constexpr std::string_view end = "/>";
    if (text.size() < 1 + tagName.size() + end.size() || text.front() != '<' ||
        text.substr(1, tagName.size()) != tagName || text.substr(text.size() - end.size()) != end)
        return false;

    // Between the tag and the end only attributes: no '<', '>' or '/' outside quoted values
    // and no '<' inside them.
    const auto attributes =
        text.substr(1 + tagName.size(), text.size() - 1 - tagName.size() - end.size());
    if (!attributes.empty() && !isXmlSpace(attributes.front()))
        return false;

    char quote = 0;
    for (const auto c : attributes)
    {
        if (quote != 0)
        {
            if (c == quote)
                quote = 0;
            else if (c == '<')
                return false;
        }
        else if (c == '"' || c == '\'')
        {
            quote = c;
        }
        else if (c == '<' || c == '>' || c == '/')
        {
            return false;
        }
    }

    return quote == 0;
}
/** Whether two of the element's attributes have the same name: XML allows an attribute only
    once, and JUCE's parser keeps both, of which a reader would take one. */
bool hasRepeatedAttribute(const juce::XmlElement& element)
{
    juce::StringArray names;
    for (int i = 0; i < element.getNumAttributes(); ++i)
        names.add(element.getAttributeName(i));

    names.sort(false);
    for (int i = 1; i < names.size(); ++i)
        if (names[i] == names[i - 1])
            return true;

    return false;
}
} // namespace

juce::String attributeName(int index)
{
    return juce::isPositiveAndBelow(index, numParameters) ? attributeNameAt(index) : "";
}

juce::String write(const std::array<float, numParameters>& values)
{
    juce::String text;
    text << "<" << tagName.data() << " Version=\"" << PluginIdentity::versionString << "\"";

    for (int i = 0; i < numParameters; ++i)
        text << " " << attributeNameAt(i) << "=\""
             << ParameterText::general20(static_cast<double>(values[size_t(i)])) << "\"";

    return text + "/>";
}

std::optional<std::array<std::optional<float>, numParameters>> read(const juce::String& text)
{
    if (!isOneEmptySettingsElement({text.toRawUTF8(), text.getNumBytesAsUTF8()}))
        return std::nullopt;

    juce::XmlDocument document(text);
    const auto element = document.getDocumentElement();
    if (element == nullptr || document.getLastParseError().isNotEmpty() ||
        hasRepeatedAttribute(*element))
        return std::nullopt;

    std::array<std::optional<float>, numParameters> values;
    for (int i = 0; i < numParameters; ++i)
        if (element->hasAttribute(attributeNameAt(i)))
            values[size_t(i)] = parseValue(element->getStringAttribute(attributeNameAt(i)));

    return values;
}
} // namespace SettingsXml
