#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace Zor551Render
{

// A parameter value as the user typed it, for the parameter with this name.
struct ParameterText
{
    juce::String option;        // the option that gave it, for messages ("--range")
    juce::String parameterName; // the parameter's name as hosts show it ("Range")
    juce::String text;          // the value text ("9")
};

struct RenderOptions
{
    juce::String inputPath;
    juce::String outputPath;
    juce::String programName;                  // empty: keep the plug-in's own start values
    std::vector<ParameterText> parameterTexts; // applied after the program, in the order given
    int blockSize = 512;
    bool writeFloat = false;
    bool overwrite = false;
    bool showHelp = false;
};

// Smallest and largest block size the renderer accepts.
constexpr int minimumBlockSize = 1;
constexpr int maximumBlockSize = 65536;

// Reads the arguments after the program name. Throws RenderError with ExitCode::usage for an
// unknown option, a missing or malformed value, or a wrong number of file names.
RenderOptions parseCommandLine(const juce::StringArray& arguments);

juce::String getUsageText();

} // namespace Zor551Render
