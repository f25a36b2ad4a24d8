// Every refusal of the built renderer: its exit code and message, and that the folder is
// left exactly as it was (no output, no temporary file, existing files untouched).

#include "RenderFixture.h"

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Exit codes by kind of refusal. The main test requires the help hint on every usage error and on
// no other code, and the failed-write test expects a plain 1, which is none of these.
constexpr int usageError = 2;
constexpr int inputError = 3;
constexpr int outputError = 4;

struct ErrorCase
{
    // Also the test's name suffix through the instantiation's name generator, so each case needs a
    // distinct name made of letters, digits and underscores.
    const char* name;
    std::function<void(const juce::File& folder)> setUp;
    std::vector<std::string> arguments; // "{folder}" stands for the folder's absolute path
    int exitCode;
    // Matched as a substring anywhere in standard error, so a case may give only a distinctive
    // part, such as "/missing' does not exist", and leave the absolute path in front of it
    // unchecked.
    const char* message;
};

// For cases whose refusal comes from the arguments and the two standard files alone.
void noSetUp(const juce::File&) {}

void writeText(const juce::File& folder, const char* name, const char* text)
{
    folder.getChildFile(name).replaceWithText(text);
}

// 4800 frames at 48 kHz give 0.1 s of 16-bit WAV; asking for 3 channels makes the input the
// renderer must refuse as neither mono nor stereo.
void writeVoice(const juce::File& folder, const char* name, int numChannels)
{
    writeAudioFile(folder.getChildFile(name), *createFormat("WAV"), voiceSamples(numChannels, 4800),
                   48000.0, 16);
}

// Copies only the first 30 bytes of input.wav into cut.wav, so the file starts like a WAV but
// loses the rest; it relies on SetUp having written input.wav before the case's setUp.
void writeTruncatedWav(const juce::File& folder)
{
    juce::MemoryBlock data;
    folder.getChildFile("input.wav").loadFileAsData(data);
    folder.getChildFile("cut.wav").replaceWithData(data.getData(), 30);
}

// The symbolic link stores the relative target "input.wav", resolved against the link's own
// folder, while the hard link needs the absolute path; either way the new name reaches the same
// file as input.wav. A failed ASSERT here only returns from this helper, but the test is still
// marked failed.
void link(const juce::File& folder, const char* name, bool symbolic)
{
    const auto target = folder.getChildFile("input.wav").getFullPathName();
    const auto linkPath = folder.getChildFile(name).getFullPathName();
    const int result = symbolic ? ::symlink("input.wav", linkPath.toRawUTF8())
                                : ::link(target.toRawUTF8(), linkPath.toRawUTF8());
    ASSERT_EQ(result, 0);
}

// Gives a folder a name ending in .wav, so the renderer cannot tell it from a file by its name
// alone.
void makeFolder(const juce::File& folder, const char* name)
{
    ASSERT_TRUE(folder.getChildFile(name).createDirectory());
}

// Google Test prints the parameter with this when a case fails, so the report shows the case's
// name rather than raw bytes.
std::ostream& operator<<(std::ostream& stream, const ErrorCase& c)
{
    return stream << c.name;
}

class RenderError : public RenderFixture, public ::testing::WithParamInterface<ErrorCase>
{
protected:
    void SetUp() override
    {
        writeVoice(folder.getFile(), "input.wav", 1);
        writeVoice(folder.getFile(), "existing.wav", 2);
        // The case's own files come last, after both standard files exist.
        GetParam().setUp(folder.getFile());
    }
};

TEST_P(RenderError, FailsWithItsCodeAndMessageAndChangesNothing)
{
    // Taken before running, so any file the renderer creates, replaces or leaves behind, including
    // a temporary one, shows up as a difference at the end.
    const auto before = snapshotFolder(folder.getFile());
    // A copy, so substituting the folder path leaves the shared parameter unchanged for any later
    // use.
    auto arguments = GetParam().arguments;
    // For example "{folder}/input.wav" becomes the absolute path of the same input, checking that
    // the input is recognised however it is spelled.
    for (auto& argument : arguments)
        argument = juce::String(argument)
                       .replace("{folder}", folder.getFile().getFullPathName())
                       .toStdString();

    const auto result = render(arguments);

    EXPECT_EQ(result.exitCode, GetParam().exitCode) << result.err;
    // rfind from position 0 tests that the message starts with the program's prefix.
    EXPECT_EQ(result.err.rfind("zor551-render: ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
    // Checks both ways: a usage error must carry the help hint, and an input or output error must
    // not.
    EXPECT_EQ(result.exitCode == usageError,
              result.err.find("Try 'zor551-render --help'.") != std::string::npos);
    // A refusal prints nothing to standard output, so no summary is written.
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(snapshotFolder(folder.getFile()) == before) << "the folder changed";
}

// The last argument names each instantiated test after its case's name instead of an index.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderError,
    ::testing::Values(
        ErrorCase{"NoFiles", noSetUp, {}, usageError, "give an input file and an output file"},
        ErrorCase{"UnknownOption",
                  noSetUp,
                  {"--loud", "input.wav", "out.wav"},
                  usageError,
                  "unknown option --loud"},
        ErrorCase{"RangeTooHigh",
                  noSetUp,
                  {"--range", "25", "input.wav", "out.wav"},
                  usageError,
                  "invalid value '25' for --range: give a number from 0 to 20 (dB)"},
        ErrorCase{"RangeNegative",
                  noSetUp,
                  {"--range=-1", "input.wav", "out.wav"},
                  usageError,
                  "invalid value '-1' for --range: give a number from 0 to 20 (dB)"},
        ErrorCase{"FrequencyTooHigh",
                  noSetUp,
                  {"--frequency", "9", "input.wav", "out.wav"},
                  usageError,
                  "invalid value '9' for --frequency: give a number from 0.42 to 5.68 (kHz)"},
        ErrorCase{"FrequencyTooLow",
                  noSetUp,
                  {"--frequency", "0.4", "input.wav", "out.wav"},
                  usageError,
                  "give a number from 0.42 to 5.68 (kHz)"},
        ErrorCase{"FrequencyNotANumber",
                  noSetUp,
                  {"--frequency", "high", "input.wav", "out.wav"},
                  usageError,
                  "invalid value 'high' for --frequency"},
        ErrorCase{"FrequencyHexadecimal",
                  noSetUp,
                  {"--frequency", "0x2", "input.wav", "out.wav"},
                  usageError,
                  "invalid value '0x2' for --frequency"},
        ErrorCase{"RangeInfinite",
                  noSetUp,
                  {"--range", "inf", "input.wav", "out.wav"},
                  usageError,
                  "invalid value 'inf' for --range"},
        ErrorCase{"HfWord",
                  noSetUp,
                  {"--hf", "yes", "input.wav", "out.wav"},
                  usageError,
                  "invalid value 'yes' for --hf: give one of off, on"},
        ErrorCase{"ListenWord",
                  noSetUp,
                  {"--listen", "loud", "input.wav", "out.wav"},
                  usageError,
                  "invalid value 'loud' for --listen: give one of out, detector, ds"},
        ErrorCase{"Program",
                  noSetUp,
                  {"--program", "Loud", "input.wav", "out.wav"},
                  usageError,
                  "invalid value 'Loud' for --program: give one of default, Soft, Strong"},
        ErrorCase{"BlockZero",
                  noSetUp,
                  {"--block", "0", "input.wav", "out.wav"},
                  usageError,
                  "invalid value '0' for --block"},
        ErrorCase{"MissingInput",
                  noSetUp,
                  {"nothing.wav", "out.wav"},
                  inputError,
                  "cannot find the input file 'nothing.wav'"},
        ErrorCase{"InputIsFolder",
                  [](auto& f) { makeFolder(f, "folder.wav"); },
                  {"folder.wav", "out.wav"},
                  inputError,
                  "the input 'folder.wav' is a folder"},
        ErrorCase{"TextInput",
                  [](auto& f) { writeText(f, "notes.wav", "not audio\n"); },
                  {"notes.wav", "out.wav"},
                  inputError,
                  "the input 'notes.wav' is not a WAV, AIFF or FLAC file, or is damaged"},
        ErrorCase{"EmptyInput",
                  [](auto& f) { writeText(f, "empty.flac", ""); },
                  {"empty.flac", "out.flac"},
                  inputError,
                  "is not a WAV, AIFF or FLAC file"},
        ErrorCase{"TruncatedInput",
                  writeTruncatedWav,
                  {"cut.wav", "out.wav"},
                  inputError,
                  "the input 'cut.wav'"},
        ErrorCase{"ThreeChannels",
                  [](auto& f) { writeVoice(f, "three.wav", 3); },
                  {"three.wav", "out.wav"},
                  inputError,
                  "the input 'three.wav' has 3 channels; ZOR551 processes mono and stereo only"},
        ErrorCase{"OutputIsInput",
                  noSetUp,
                  {"--force", "input.wav", "input.wav"},
                  outputError,
                  "the output 'input.wav' is the input file"},
        ErrorCase{"OutputIsInputSpelledDifferently",
                  [](auto& f) { makeFolder(f, "sub"); },
                  {"--force", "input.wav", "./sub/../input.wav"},
                  outputError,
                  "the output './sub/../input.wav' is the input file"},
        ErrorCase{"OutputIsInputByAbsolutePath",
                  noSetUp,
                  {"--force", "input.wav", "{folder}/input.wav"},
                  outputError,
                  "is the input file"},
        ErrorCase{"OutputIsSymbolicLinkToInput",
                  [](auto& f) { link(f, "link.wav", true); },
                  {"--force", "input.wav", "link.wav"},
                  outputError,
                  "is the input file"},
        ErrorCase{"OutputIsHardLinkToInput",
                  [](auto& f) { link(f, "hard.wav", false); },
                  {"--force", "input.wav", "hard.wav"},
                  outputError,
                  "is the input file"},
        ErrorCase{"InputThroughLinkIsOutput",
                  [](auto& f) { link(f, "link.wav", true); },
                  {"--force", "link.wav", "input.wav"},
                  outputError,
                  "is the input file"},
        ErrorCase{"OutputExists",
                  noSetUp,
                  {"input.wav", "existing.wav"},
                  outputError,
                  "the output 'existing.wav' already exists; use --force to replace it"},
        ErrorCase{"OutputIsLinkToNothing",
                  [](auto& f)
                  {
                      // A dangling symbolic link already counts as an existing output, so without
                      // --force it is refused rather than followed to create nowhere.wav.
                      ASSERT_EQ(::symlink("nowhere.wav",
                                          f.getChildFile("gone.wav").getFullPathName().toRawUTF8()),
                                0);
                  },
                  {"input.wav", "gone.wav"},
                  outputError,
                  "the output 'gone.wav' already exists; use --force to replace it"},
        ErrorCase{"OutputFolderMissing",
                  noSetUp,
                  {"input.wav", "missing/out.wav"},
                  outputError,
                  "/missing' does not exist"},
        ErrorCase{"OutputIsFolder",
                  [](auto& f) { makeFolder(f, "folder.wav"); },
                  {"--force", "input.wav", "folder.wav"},
                  outputError,
                  "the output 'folder.wav' is a folder"},
        ErrorCase{"OutputExtension",
                  noSetUp,
                  {"input.wav", "out.flac"},
                  outputError,
                  "the output is written as WAV: give it a name ending in .wav or .bwf"}),
    [](const auto& info) { return std::string(info.param.name); });

// Mode 0 takes away every permission; the skip message ties setupFailed to the process being
// unable to give up superuser access, under which the file could still be read.
TEST_F(RenderFixture, UnreadableInputIsRefused)
{
    writeVoice(folder.getFile(), "locked.wav", 1);
    ASSERT_EQ(::chmod(file("locked.wav").getFullPathName().toRawUTF8(), 0), 0);
    const auto before = snapshotFolder(folder.getFile());

    const auto result =
        RendererProcess({"locked.wav", "out.wav"}, folder.path(), {false, true}).finish();

    // Without dropped privileges the refusal cannot occur, so the test skips instead of failing.
    if (result.exitCode == RendererProcess::setupFailed)
        GTEST_SKIP() << "cannot give up the superuser's file access here";

    EXPECT_EQ(result.exitCode, inputError);
    EXPECT_NE(result.err.find("cannot read the input file 'locked.wav': Permission denied"),
              std::string::npos)
        << result.err;
    // The unreadable file and everything else must be left as they were.
    EXPECT_TRUE(snapshotFolder(folder.getFile()) == before) << "the folder changed";
}

// Mode 0555 lets the renderer enter and list the folder but not create anything in it.
TEST_F(RenderFixture, UnwritableFolderIsRefused)
{
    writeVoice(folder.getFile(), "input.wav", 1);
    ASSERT_TRUE(file("locked").createDirectory());
    ASSERT_EQ(::chmod(file("locked").getFullPathName().toRawUTF8(), 0555), 0);

    const auto result =
        RendererProcess({"input.wav", "locked/out.wav"}, folder.path(), {false, true}).finish();

    if (result.exitCode == RendererProcess::setupFailed)
        GTEST_SKIP() << "cannot give up the superuser's file access here";

    EXPECT_EQ(result.exitCode, outputError);
    EXPECT_NE(result.err.find("/locked': Permission denied"), std::string::npos) << result.err;
    // Nothing, not even a temporary file, may appear inside the locked folder; the mode is then
    // put back to 0755 so the folder can be written again.
    EXPECT_EQ(snapshotFolder(file("locked")).size(), 0u);
    ::chmod(file("locked").getFullPathName().toRawUTF8(), 0755);
}

// The existing out.wav is in the snapshot, so it must survive a failed --force write unchanged and
// no partial file may stay beside it.
TEST_F(RenderFixture, FailedWriteLeavesNoFileAndKeepsTheOldOutput)
{
    writeVoice(folder.getFile(), "input.wav", 2);
    writeVoice(folder.getFile(), "out.wav", 1);
    const auto before = snapshotFolder(folder.getFile());

    // The output needs about 19 kB; the disk is "full" after 8 kB.
    RendererProcess::Setup fullDisk;
    fullDisk.maximumFileSize = 8192;
    const auto result =
        RendererProcess({"--force", "input.wav", "out.wav"}, folder.path(), fullDisk).finish();

    // A failed write exits with 1, apart from the usage, input and output codes.
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_NE(result.err.find("zor551-render: writing the output failed"), std::string::npos)
        << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(snapshotFolder(folder.getFile()) == before) << "the folder changed";
}

// With --float the output is written as WAV even from a FLAC input, so the name out.flac is
// refused as an output error and no file of that name appears.
TEST_F(RenderFixture, FloatFromFlacNeedsAWavName)
{
    writeAudioFile(file("voice.flac"), *createFormat("FLAC"), voiceSamples(1, 4800), 48000.0, 16);
    const auto result = render({"--float", "voice.flac", "out.flac"});
    EXPECT_EQ(result.exitCode, outputError);
    EXPECT_NE(result.err.find("the output is written as WAV"), std::string::npos) << result.err;
    EXPECT_FALSE(file("out.flac").exists());
}

} // namespace
