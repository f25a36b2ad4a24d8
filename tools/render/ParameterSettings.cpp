/*
 * Applies the render options to a plug-in before rendering. A named program is selected first.
 * Each parameter text is then matched to a parameter by its full name and turned into a normalised
 * value. A parameter with JUCE's default step count is read as a number, checked against the range
 * shown by its texts at 0 and 1; any other parameter is matched against the texts of its steps. A
 * bad value throws ExitCode::usage with the accepted values, and an unknown parameter name throws
 * ExitCode::renderFailed.
 */
#include "tools/render/ParameterSettings.h"

#include "tools/render/RenderError.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace Zor551Render
{
namespace
{

// Long enough that no parameter shortens its name or texts.
constexpr int fullLength = 1024;

[[noreturn]] void failValue(const juce::String& option, const juce::String& text,
                            const juce::String& validValues)
{
    throw RenderError(
        ExitCode::usage,
        ("invalid value '" + text + "' for " + option + ": " + validValues).toStdString());
}

void selectProgram(juce::AudioProcessor& processor, const juce::String& name)
{
    juce::StringArray names;

    for (int i = 0; i < processor.getNumPrograms(); ++i)
        names.add(processor.getProgramName(i));

    // The second argument makes the match ignore case; when names repeat, the first program with
    // that name is selected.
    const int index = names.indexOf(name, true);

    if (index < 0)
        failValue("--program", name, "give one of " + names.joinIntoString(", "));

    processor.setCurrentProgram(index);
}

juce::AudioProcessorParameter& findParameter(juce::AudioProcessor& processor,
                                             const juce::String& name)
{
    // Names are compared at fullLength so that a long name is not cut short before the comparison;
    // the first parameter with a matching name wins.
    for (auto* parameter : processor.getParameters())
        if (parameter->getName(fullLength) == name)
            return *parameter;

    throw RenderError(ExitCode::renderFailed,
                      ("the plug-in has no parameter named " + name).toStdString());
}

// Parameters with JUCE's default step count take any number in their range; the others
// offer one text per step.
bool takesNumbers(const juce::AudioProcessorParameter& parameter)
{
    return parameter.getNumSteps() == juce::AudioProcessor::getDefaultNumParameterSteps();
}

// True when the whole text is one decimal number (no hexadecimal, no words such as "inf").
bool parseWholeNumber(const juce::String& text, double& number)
{
    if (!text.containsOnly("0123456789.+-eE"))
        return false;

    const auto utf8 = text.toStdString();
    char* end = nullptr;
    // errno is reset so that a value strtod cannot represent, such as "1e999", is refused through
    // ERANGE.
    errno = 0;
    number = std::strtod(utf8.c_str(), &end);
    // Requiring end to reach the terminator refuses texts such as "1.5.2", where strtod stops at
    // the second point.
    return !utf8.empty() && *end == 0 && errno == 0 && std::isfinite(number);
}

float valueForNumber(const juce::AudioProcessorParameter& parameter, const ParameterText& setting)
{
    // A host shows the unit beside the number; accept it typed after the number as well.
    auto numberText = setting.text.trim();
    const auto label = parameter.getLabel();

    // With a label of "dB", "-6 dB" and "-6db" both become "-6".
    if (label.isNotEmpty() && numberText.endsWithIgnoreCase(label))
        numberText = numberText.dropLastCharacters(label.length()).trimEnd();

    const auto lowestText = parameter.getText(0.0f, fullLength);
    const auto highestText = parameter.getText(1.0f, fullLength);
    // The numbers that lead the texts at 0 and 1 give the range; min and max keep it ordered when
    // the text at 0 shows the larger number.
    const double lowest = std::min(lowestText.getDoubleValue(), highestText.getDoubleValue());
    const double highest = std::max(lowestText.getDoubleValue(), highestText.getDoubleValue());
    double number = 0.0;

    if (!parseWholeNumber(numberText, number) || number < lowest || number > highest)
    {
        const auto unit = label.isNotEmpty() ? " (" + label + ")" : juce::String();
        failValue(setting.option, setting.text,
                  "give a number from " + juce::String(lowest) + " to " + juce::String(highest) +
                      unit);
    }

    // The parameter parses the text without its unit, so its own mapping from shown value to
    // normalised value decides the result.
    return parameter.getValueForText(numberText);
}

float valueForChoice(const juce::AudioProcessorParameter& parameter, const ParameterText& setting)
{
    const int numSteps = parameter.getNumSteps();
    juce::StringArray texts;

    for (int step = 0; step < numSteps; ++step)
        texts.add(parameter.getText(numSteps > 1 ? (float)step / (float)(numSteps - 1) : 0.0f,
                                    fullLength));

    const int index = texts.indexOf(setting.text.trim(), true);

    if (index < 0)
        failValue(setting.option, setting.text,
                  "give one of " + texts.joinIntoString(", ").toLowerCase());

    // The matched text goes back through getValueForText, so the parameter itself picks the
    // normalised value for that step.
    return parameter.getValueForText(texts[index]);
}

void applyText(juce::AudioProcessor& processor, const ParameterText& setting)
{
    auto& parameter = findParameter(processor, setting.parameterName);
    const float value = takesNumbers(parameter) ? valueForNumber(parameter, setting)
                                                : valueForChoice(parameter, setting);
    parameter.setValueNotifyingHost(value);
}

} // namespace

void applySettings(juce::AudioProcessor& processor, const RenderOptions& options)
{
    // The program is selected before any text is applied, so the parameter texts take effect over
    // whatever the program set.
    if (options.programName.isNotEmpty())
        selectProgram(processor, options.programName);

    for (const auto& setting : options.parameterTexts)
        applyText(processor, setting);
}

} // namespace Zor551Render
