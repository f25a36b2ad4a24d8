/*
 * Checks how parseCommandLine turns a list of argument strings into RenderOptions: file names and
 * defaults, options given as "--name=value" or as "--name value", the order and target parameter
 * of each parameter text, "--" ending options, and help. Options may sit before, between or after
 * the two file names. Each refused command line must throw a RenderError with the usage exit code
 * and a message containing a given fragment. Help must list every program in
 * ParameterTable::programs, and each of those names must parse.
 */
#include "processor/ParameterTable.h"
#include "tools/render/CommandLine.h"
#include "tools/render/RenderError.h"

#include <gtest/gtest.h>

using namespace Zor551Render;

namespace
{

// Copies the literals into a juce::StringArray in order, so each test can write its arguments
// inline; any RenderError from parseCommandLine reaches the test unchanged.
RenderOptions parse(std::initializer_list<const char*> arguments)
{
    juce::StringArray array;
    for (auto* argument : arguments)
        array.add(argument);
    return parseCommandLine(array);
}

// Flattens each parameter text into "option Parameter=text", so one vector comparison checks the
// order, the option as typed, the parameter it maps to and the value together.
std::vector<std::string> describeTexts(const RenderOptions& options)
{
    std::vector<std::string> texts;
    for (const auto& setting : options.parameterTexts)
        texts.push_back(
            (setting.option + " " + setting.parameterName + "=" + setting.text).toStdString());
    return texts;
}

} // namespace

TEST(CommandLine, FileNamesAndDefaults)
{
    // With only two file names, the first is the input and the second the output, and everything
    // else keeps its default: block size 512, no program, no parameter texts, all three flags off.
    const auto options = parse({"in.wav", "out.wav"});
    EXPECT_EQ(options.inputPath, "in.wav");
    EXPECT_EQ(options.outputPath, "out.wav");
    EXPECT_EQ(options.blockSize, 512);
    EXPECT_TRUE(options.programName.isEmpty());
    EXPECT_TRUE(options.parameterTexts.empty());
    EXPECT_FALSE(options.writeFloat || options.overwrite || options.showHelp);
}

TEST(CommandLine, ParameterTextsKeepTheirOrderAndNameTheirParameter)
{
    // "--frequency=2.74" carries its value after '=' while "--range" "9" takes the next argument;
    // "--bypass" takes no value yet still yields the text Bypass for parameter In; the repeated
    // --range adds a second entry rather than replacing the first.
    const auto options = parse({"--listen", "ds", "in.wav", "--frequency=2.74", "--bypass",
                                "--range", "9", "out.wav", "--hf", "On", "--range", "3"});
    const std::vector<std::string> expected = {"--listen ListenMode=ds",
                                               "--frequency Frequency=2.74",
                                               "--bypass In=Bypass",
                                               "--range Range=9",
                                               "--hf HF=On",
                                               "--range Range=3"};
    EXPECT_EQ(describeTexts(options), expected);
}

TEST(CommandLine, SwitchesProgramAndBlock)
{
    const auto options =
        parse({"--program", "Soft", "--float", "--force", "--block=64", "a.flac", "b.wav"});
    EXPECT_EQ(options.programName, "Soft");
    EXPECT_TRUE(options.writeFloat);
    EXPECT_TRUE(options.overwrite);
    EXPECT_EQ(options.blockSize, 64);
    // 1 and 65536 are the inclusive ends of the accepted block size; BlockZero and BlockTooLarge
    // below are refused just outside them.
    EXPECT_EQ(parse({"--block", "1", "a", "b"}).blockSize, 1);
    EXPECT_EQ(parse({"--block", "65536", "a", "b"}).blockSize, 65536);
}

TEST(CommandLine, DoubleDashEndsOptions)
{
    // Only arguments after "--" are taken as file names even when they begin with dashes;
    // "--force" before it is still an option.
    const auto options = parse({"--force", "--", "-in.wav", "--out.wav"});
    EXPECT_EQ(options.inputPath, "-in.wav");
    EXPECT_EQ(options.outputPath, "--out.wav");
}

TEST(CommandLine, HelpNeedsNoFiles)
{
    // Help is granted with no file names, or with only one, so asking for help never runs into the
    // two-file requirement.
    EXPECT_TRUE(parse({"--help"}).showHelp);
    EXPECT_TRUE(parse({"in.wav", "-h"}).showHelp);
    EXPECT_TRUE(getUsageText().startsWith("Usage: zor551-render"));
}

TEST(CommandLine, HelpListsEveryProgramThatParses)
{
    const auto usage = getUsageText();
    for (const auto& program : ParameterTable::programs)
    {
        EXPECT_TRUE(usage.contains(program.name)) << program.name;
        // showHelp staying false shows that the program name was accepted rather than turned into
        // a help request.
        EXPECT_FALSE(parse({"--program", program.name, "in.wav", "out.wav"}).showHelp);
    }
    EXPECT_TRUE(usage.contains("default, Soft or Strong"));
}

struct UsageErrorCase
{
    const char* name;
    std::vector<const char*> arguments;
    const char* message;
};

class CommandLineUsageError : public ::testing::TestWithParam<UsageErrorCase>
{
};

TEST_P(CommandLineUsageError, IsRefusedWithItsMessage)
{
    juce::StringArray arguments;
    for (auto* argument : GetParam().arguments)
        arguments.add(argument);

    // FAIL() runs only if parsing returned normally; an exception of any type other than
    // RenderError is not caught here and fails the test.
    try
    {
        parseCommandLine(arguments);
        FAIL() << "accepted";
    }
    catch (const RenderError& error)
    {
        EXPECT_EQ(error.getExitCode(), ExitCode::usage);
        // Only the fragment has to appear, so the surrounding wording of each message may change
        // without breaking a case.
        EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos)
            << error.what();
    }
}

// "-5" and "12x" are refused as invalid values, whereas 0, 65537 and 99999999999 are refused as
// out of range; each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineUsageError,
    ::testing::Values(
        UsageErrorCase{"NoFiles", {}, "give an input file and an output file"},
        UsageErrorCase{"OneFile", {"in.wav"}, "give an input file and an output file"},
        UsageErrorCase{"ThreeFiles", {"a.wav", "b.wav", "c.wav"}, "too many file names: 'c.wav'"},
        UsageErrorCase{"UnknownOption", {"--loud", "a.wav", "b.wav"}, "unknown option --loud"},
        UsageErrorCase{
            "MissingValue", {"a.wav", "b.wav", "--range"}, "option --range needs a value"},
        UsageErrorCase{
            "MissingProgram", {"a.wav", "b.wav", "--program"}, "option --program needs a value"},
        UsageErrorCase{"EmptyProgram",
                       {"--program=", "a.wav", "b.wav"},
                       "option --program needs a program name"},
        UsageErrorCase{
            "ForceWithValue", {"--force=yes", "a.wav", "b.wav"}, "option --force takes no value"},
        UsageErrorCase{
            "BypassWithValue", {"--bypass=1", "a.wav", "b.wav"}, "option --bypass takes no value"},
        UsageErrorCase{"BlockZero", {"--block", "0", "a.wav", "b.wav"}, "from 1 to 65536"},
        UsageErrorCase{"BlockTooLarge", {"--block", "65537", "a.wav", "b.wav"}, "from 1 to 65536"},
        UsageErrorCase{
            "BlockNegative", {"--block", "-5", "a.wav", "b.wav"}, "invalid value '-5' for --block"},
        UsageErrorCase{"BlockNotANumber",
                       {"--block", "12x", "a.wav", "b.wav"},
                       "invalid value '12x' for --block"},
        UsageErrorCase{
            "BlockHuge", {"--block", "99999999999", "a.wav", "b.wav"}, "from 1 to 65536"},
        UsageErrorCase{"EmptyFileName", {"", "b.wav"}, "file names must not be empty"}),
    [](const auto& info) { return std::string(info.param.name); });
