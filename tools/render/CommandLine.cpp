/*
 * Turns the tool's arguments into RenderOptions and builds its help text. parseCommandLine walks
 * the arguments with ArgumentReader, which lets an option's value come either as the next argument
 * or after '=' in the same one. Each option name is matched against the fixed options and the
 * parameterOptions table. An argument not starting with '-', a lone "-", or anything after "--" is
 * collected as a file name. Every problem goes through failUsage, so parsing stops at the first
 * one with ExitCode::usage; getUsageText draws the program names from ParameterTable through
 * programNameList.
 */
#include "tools/render/CommandLine.h"

#include "processor/ParameterTable.h"
#include "tools/render/RenderError.h"

namespace Zor551Render
{
namespace
{

// Options that set one parameter from the text that follows them.
struct ParameterOption
{
    // Matched whole by findParameterOption's ==, so an abbreviation such as "--freq" is an unknown
    // option.
    const char* option;
    ParameterTable::Index parameter;

    // Looked up in ParameterTable on each call; this is the name ParameterText carries, not the
    // option text.
    const char* parameterName() const { return ParameterTable::parameter(parameter).name; }
};

// An entry added here is accepted by findParameterOption at once; the help text in getUsageText is
// written separately and must be kept in step by hand.
constexpr ParameterOption parameterOptions[] = {
    {"--frequency", ParameterTable::frequency},
    {"--range", ParameterTable::range},
    {"--hf", ParameterTable::hf},
    {"--listen", ParameterTable::listenMode},
};

// Being [[noreturn]] lets callers such as parseBlockSize and the lambdas in parseCommandLine go on
// as if the value were valid.
[[noreturn]] void failUsage(const juce::String& message)
{
    throw RenderError(ExitCode::usage, message.toStdString());
}

int parseBlockSize(const juce::String& text)
{
    const auto trimmed = text.trim();
    // Digits only, so signs, decimals and inner spaces are refused; at most 9 digits keeps
    // getIntValue inside int range (999,999,999 < 2^31). Example: "0512" gives 512, while "-5" and
    // "1e3" are not numbers.
    const bool isNumber =
        trimmed.isNotEmpty() && trimmed.containsOnly("0123456789") && trimmed.length() <= 9;
    // A non-number becomes 0, below minimumBlockSize, so it falls into the same range error as an
    // out-of-range number.
    const int blockSize = isNumber ? trimmed.getIntValue() : 0;

    // Bounds come from CommandLine.h, 1 to 65536: "65536" passes, "65537" and "0" fail.
    if (blockSize < minimumBlockSize || blockSize > maximumBlockSize)
        failUsage("invalid value '" + text + "' for --block: give a whole number of samples from " +
                  juce::String(minimumBlockSize) + " to " + juce::String(maximumBlockSize));

    return blockSize;
}

// Walks the arguments, handing out option values whether they follow as the next argument
// or after '=' in the same one.
class ArgumentReader
{
public:
    explicit ArgumentReader(const juce::StringArray& args) : arguments(args) {}

    bool hasMore() const { return index < arguments.size(); }

    // Callers check hasMore first; index only moves forward, so each argument is handed out once.
    juce::String next() { return arguments[index++]; }

    // An attached value wins even when empty: "--range=" yields an empty text rather than taking
    // the next argument.
    juce::String valueFor(const juce::String& option, const juce::String& attachedValue,
                          bool hasAttachedValue)
    {
        if (hasAttachedValue)
            return attachedValue;

        if (!hasMore())
            failUsage("option " + option + " needs a value");

        return next();
    }

private:
    // Only a reference, so the StringArray must outlive the reader, as parseCommandLine's
    // parameter does.
    const juce::StringArray& arguments;
    int index = 0;
};

// Returns a pointer into the static table, valid for the whole run, or nullptr so the caller can
// try the next branch.
const ParameterOption* findParameterOption(const juce::String& name)
{
    for (const auto& candidate : parameterOptions)
        if (name == candidate.option)
            return &candidate;

    return nullptr;
}

// The programs' names as a list in prose: "a, b or c".
juce::String programNameList()
{
    // Example: programs A, B and C give "A, B or C"; one program gives just "A"; none gives an
    // empty string.
    juce::String list;
    for (size_t i = 0; i < ParameterTable::programs.size(); ++i)
    {
        // A separator goes before every name but the first, and " or " only before the last.
        if (i > 0)
            list << (i + 1 == ParameterTable::programs.size() ? " or " : ", ");
        list << ParameterTable::programs[i].name;
    }
    return list;
}

} // namespace

// Options and file names may be mixed in any order. Parameter options and --bypass are appended in
// argument order, so a repeated one adds a second entry. A repeated --program or --block keeps the
// last value.
RenderOptions parseCommandLine(const juce::StringArray& arguments)
{
    RenderOptions options;
    juce::StringArray files;
    ArgumentReader reader(arguments);
    // Once set, every later argument, even "-x", is a file name.
    bool optionsEnded = false;

    while (reader.hasMore())
    {
        const auto argument = reader.next();

        // A lone "-" is a file name, not an option.
        if (optionsEnded || !argument.startsWith("-") || argument == "-")
        {
            files.add(argument);
            continue;
        }

        // Only the first '=' splits: "--program=a=b" gives the name "--program" and the value
        // "a=b".
        const bool hasAttachedValue = argument.contains("=");
        const auto name =
            hasAttachedValue ? argument.upToFirstOccurrenceOf("=", false, false) : argument;
        // Used only when hasAttachedValue is true.
        const auto attachedValue = argument.fromFirstOccurrenceOf("=", false, false);
        // The lambdas defer the lookup, so only options that take a value consume one; taking it
        // advances the reader past the next argument when none is attached.
        const auto takeValue = [&]
        { return reader.valueFor(name, attachedValue, hasAttachedValue); };
        // Flag options refuse "--force=yes" rather than ignore the value.
        const auto refuseValue = [&]
        {
            if (hasAttachedValue)
                failUsage("option " + name + " takes no value");
        };

        if (name == "--")
        {
            refuseValue();
            // The "--" itself is not stored as a file.
            optionsEnded = true;
        }
        else if (name == "-h" || name == "--help")
        {
            refuseValue();
            // Parsing goes on, so an unknown option given alongside -h still fails.
            options.showHelp = true;
        }
        else if (name == "--program")
        {
            // "--program=" fails just below; "--program" as the last argument fails earlier, in
            // valueFor.
            options.programName = takeValue();
            if (options.programName.isEmpty())
                failUsage("option --program needs a program name");
        }
        else if (auto* parameterOption = findParameterOption(name))
            options.parameterTexts.push_back({name, parameterOption->parameterName(), takeValue()});
        else if (name == "--bypass")
        {
            // Given as text for the In parameter, so it is applied in order with the other
            // parameter texts.
            refuseValue();
            // What a user types into the In parameter to switch it off.
            options.parameterTexts.push_back(
                {name, ParameterTable::parameter(ParameterTable::in).name, "Bypass"});
        }
        else if (name == "--block")
            options.blockSize = parseBlockSize(takeValue());
        else if (name == "--float")
        {
            refuseValue();
            options.writeFloat = true;
        }
        else if (name == "--force")
        {
            refuseValue();
            options.overwrite = true;
        }
        else
            failUsage("unknown option " + name);
    }

    // Returning before the file checks means "-h" alone needs no file names.
    if (options.showHelp)
        return options;

    // files[2] names the first extra name: "a b c d" reports 'c'.
    if (files.size() != 2)
        failUsage(files.size() < 2 ? "give an input file and an output file"
                                   : "too many file names: '" + files[2] + "'");

    // An empty argument "" does not start with '-', so it arrived here as a file name and is
    // refused now.
    if (files[0].isEmpty() || files[1].isEmpty())
        failUsage("file names must not be empty");

    options.inputPath = files[0];
    options.outputPath = files[1];
    return options;
}

juce::String getUsageText()
{
    // Only the program list is filled in at run time; the ranges, defaults and exit codes are
    // fixed text and must match the parser and its limits.
    return "Usage: zor551-render [options] <input> <output>\n"
           "\n"
           "De-esses a WAV, AIFF or FLAC file (mono or stereo) with ZOR551 and writes the\n"
           "result in the input's format, sample rate and bit depth.\n"
           "\n"
           "Options (values as the plug-in shows them; case does not matter for words):\n"
           "  --program NAME       start from a program: " +
           programNameList() +
           "\n"
           "  --frequency KHZ      Frequency, 0.42 to 5.68 (kHz)\n"
           "  --range DB           Range, 0 to 20 (dB)\n"
           "  --hf on|off          HF: reduce only the high band\n"
           "  --listen out|detector|ds\n"
           "                       ListenMode: the output, the detector band or the difference\n"
           "  --bypass             switch In off: the input passes unchanged\n"
           "  --block N            block size in samples, 1 to 65536 (default 512)\n"
           "  --float              write 32-bit float WAV instead of the input's bit depth\n"
           "  --force              overwrite an existing output file\n"
           "  -h, --help           show this help\n"
           "\n"
           "Parameter options are applied after --program, in the order given.\n"
           "\n"
           "The summary reads the gain reduction meter at the end of every 10 ms of audio,\n"
           "whatever --block is, and gives the mean and the largest reading in dB and the\n"
           "share of the time with more than 1 dB of reduction. It also counts the input\n"
           "samples that are NaN or infinite.\n"
           "\n"
           "Exit codes: 0 done, 1 rendering failed, 2 usage error, 3 bad input,\n"
           "4 bad output, 130 interrupted.\n";
}

} // namespace Zor551Render
