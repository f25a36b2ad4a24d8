// End-to-end runs of the built renderer on excerpts of a real voice recording.

#include "HandMadeFiles.h"
#include "RenderFixture.h"

#include <regex>
#include <set>

namespace
{

// One input for RenderFormat: the test's name, the format name handed to createFormat, the file it
// is written to, and the depth, channel count and rate the voice excerpt is written with.
struct FormatCase
{
    const char* name;
    const char* format;
    const char* fileName;
    int bitsPerSample;
    int numChannels;
    double sampleRate;
};

// gtest prints a parameter through this operator in its messages; the name alone tells the cases
// apart.
std::ostream& operator<<(std::ostream& stream, const FormatCase& c)
{
    return stream << c.name;
}

// Checks all but the sample values: format, rate, depth, channel count and length must match, and
// each test checks the samples itself with largestDifference.
void expectSameShape(const AudioFileContent& actual, const AudioFileContent& expected)
{
    EXPECT_EQ(actual.formatName, expected.formatName);
    EXPECT_EQ(actual.sampleRate, expected.sampleRate);
    EXPECT_EQ(actual.bitsPerSample, expected.bitsPerSample);
    EXPECT_EQ(actual.samples.getNumChannels(), expected.samples.getNumChannels());
    EXPECT_EQ(actual.samples.getNumSamples(), expected.samples.getNumSamples());
}

class RenderFormat : public RenderFixture, public ::testing::WithParamInterface<FormatCase>
{
protected:
    // Writes the excerpt in the case's format and reads it back, so input holds what the file
    // really contains after the writer's rounding to its depth, and every test compares against
    // that rather than against the float samples handed in.
    void SetUp() override
    {
        const auto& c = GetParam();
        writeAudioFile(file(c.fileName), *createFormat(c.format), voiceSamples(c.numChannels),
                       c.sampleRate, c.bitsPerSample);
        input = readAudioFile(file(c.fileName));
    }

    std::string outputName() const
    {
        // getFileExtension keeps the dot, so voice.aif gives out.aif and voice.flac gives
        // out.flac: the output keeps the input's extension.
        return "out" + juce::File(GetParam().fileName).getFileExtension().toStdString();
    }

    AudioFileContent input;
};

TEST_P(RenderFormat, DeEssesIntoTheInputsFormatRateAndDepth)
{
    const auto result = render({GetParam().fileName, outputName()});

    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, ""); // no progress line when standard error is no terminal
    const auto output = readAudioFile(file(outputName().c_str()));
    expectSameShape(output, input);
    // The de-essed output must differ by more than settingDifference, so a renderer that only
    // copied its input fails here.
    EXPECT_GT(largestDifference(output.samples, input.samples), settingDifference);

    // A maximum above 1 dB, a mean above 0 but not above the maximum, and a share strictly between
    // 0 and 100 percent mean some of the voice was reduced but not all of it.
    const auto summary = parseSummary(result.out);
    ASSERT_TRUE(summary.found) << result.out;
    EXPECT_EQ(summary.samples, input.samples.getNumSamples());
    EXPECT_GT(summary.maximumDb, 1.0);
    EXPECT_GT(summary.meanDb, 0.0);
    EXPECT_LE(summary.meanDb, summary.maximumDb);
    EXPECT_GT(summary.percentAboveOneDb, 0.0);
    EXPECT_LT(summary.percentAboveOneDb, 100.0);
    // The spaces are part of the expected text, so the search fails if the summary's column layout
    // changes.
    EXPECT_NE(result.out.find("Output:         " + outputName()), std::string::npos);

    // The folder must hold the input and the output and nothing else, so any file the renderer
    // leaves behind fails this.
    const std::set<std::string> expectedFiles = {GetParam().fileName, outputName()};
    std::set<std::string> files;
    for (const auto& entry : snapshotFolder(folder.getFile()))
        files.insert(entry.first);
    EXPECT_EQ(files, expectedFiles);
}

TEST_P(RenderFormat, BypassWritesTheInputUnchanged)
{
    const auto result = render({"--bypass", GetParam().fileName, outputName()});

    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto output = readAudioFile(file(outputName().c_str()));
    expectSameShape(output, input);
    // Bypass must give the input's samples exactly, and the summary must report no gain reduction
    // at all.
    EXPECT_EQ(largestDifference(output.samples, input.samples), 0.0f);

    const auto summary = parseSummary(result.out);
    ASSERT_TRUE(summary.found) << result.out;
    EXPECT_EQ(summary.maximumDb, 0.0);
    EXPECT_EQ(summary.percentAboveOneDb, 0.0);
}

TEST_P(RenderFormat, FloatOutputIsWavWithTheInputsSamples)
{
    // --float makes a WAV whatever the input format; with --bypass the test expects every case's
    // samples back exactly in 32-bit float.
    const auto result = render({"--float", "--bypass", GetParam().fileName, "float.wav"});

    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto output = readAudioFile(file("float.wav"));
    EXPECT_EQ(output.formatName, "WAV file");
    EXPECT_EQ(output.bitsPerSample, 32);
    EXPECT_TRUE(output.usesFloatingPointData);
    EXPECT_EQ(output.sampleRate, input.sampleRate);
    ASSERT_EQ(output.samples.getNumSamples(), input.samples.getNumSamples());
    EXPECT_EQ(largestDifference(output.samples, input.samples), 0.0f);
}

// Eight cases covering WAV from 8-bit to float, AIFF under both the .aiff and .aif extensions, and
// FLAC at 16 and 24 bits, at rates from 44.1 to 96 kHz.
INSTANTIATE_TEST_SUITE_P(
    Formats, RenderFormat,
    ::testing::Values(FormatCase{"Wav16Mono48k", "WAV", "voice.wav", 16, 1, 48000.0},
                      FormatCase{"Wav24Stereo44k", "WAV", "voice.wav", 24, 2, 44100.0},
                      FormatCase{"WavFloatStereo96k", "WAV", "voice.wav", 32, 2, 96000.0},
                      FormatCase{"Wav8Mono48k", "WAV", "voice.wav", 8, 1, 48000.0},
                      FormatCase{"Aiff16Mono48k", "AIFF", "voice.aiff", 16, 1, 48000.0},
                      FormatCase{"Aif24Stereo44k", "AIFF", "voice.aif", 24, 2, 44100.0},
                      FormatCase{"Flac16Mono48k", "FLAC", "voice.flac", 16, 1, 48000.0},
                      FormatCase{"Flac24Stereo88k", "FLAC", "voice.flac", 24, 2, 88200.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderFixture, DepthsTheFormatCannotWriteNeedFloat)
{
    // FLAC holds 32-bit samples, which JUCE's FLAC writer cannot write.
    IntegerSamples deep(2);
    // Two channels of 9600 samples each.
    const auto voice = voiceSamples(2, 9600);
    // Scaling by half of 2147483647 puts the voice at half of 32-bit full scale, so the values
    // need all 32 bits yet stay within an int for samples in [-1, 1]; a sample of 1.0 becomes
    // lround(1073741823.5) = 1073741824.
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < voice.getNumSamples(); ++i)
            deep[(size_t)channel].push_back(
                (int)std::lround(voice.getSample(channel, i) * 2147483647.0 * 0.5));
    // The file is written as a 32-bit PCM WAV and then encoded to FLAC by encodeFlac.
    writePcmWav(file("deep.wav"), deep, 32);
    encodeFlac(file("deep.wav"), file("deep.flac"));
    const auto input = readAudioFile(file("deep.flac"));
    // Makes sure the input really is 32-bit before the refusal is tested.
    ASSERT_EQ(input.bitsPerSample, 32);

    const auto refused = render({"deep.flac", "out.flac"});
    // A refused format must exit with 4, name --float as the way out, and create no output file.
    EXPECT_EQ(refused.exitCode, 4);
    EXPECT_NE(refused.err.find("zor551-render: cannot write 32-bit FLAC files; use --float to "
                               "write 32-bit float WAV instead"),
              std::string::npos)
        << refused.err;
    EXPECT_FALSE(file("out.flac").exists());

    // The same input goes through as float WAV with its samples and its 48 kHz rate unchanged.
    const auto result = render({"--float", "--bypass", "deep.flac", "out.wav"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto output = readAudioFile(file("out.wav"));
    EXPECT_EQ(output.formatName, "WAV file");
    EXPECT_TRUE(output.usesFloatingPointData);
    EXPECT_EQ(output.sampleRate, 48000.0);
    ASSERT_EQ(output.samples.getNumSamples(), input.samples.getNumSamples());
    EXPECT_EQ(largestDifference(output.samples, input.samples), 0.0f);
}

class RenderSettings : public RenderFixture
{
protected:
    void SetUp() override
    {
        // Every RenderSettings test starts from the same stereo 48 kHz 32-bit WAV of the voice.
        writeAudioFile(file("voice.wav"), *createFormat("WAV"), voiceSamples(2), 48000.0, 32);
    }

    // The output samples and summary of one render with these options.
    std::pair<juce::AudioBuffer<float>, SummaryFigures>
    renderWith(const std::vector<std::string>& options)
    {
        auto arguments = options;
        // The options go before --force and the file names; --force lets each call replace the
        // out.wav left by the one before.
        arguments.insert(arguments.end(), {"--force", "voice.wav", "out.wav"});
        const auto result = render(arguments);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void; out.wav is read even when the render failed.
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return {readAudioFile(file("out.wav")).samples, parseSummary(result.out)};
    }
};

TEST_F(RenderSettings, EveryOptionReachesTheProcessor)
{
    // The default settings are the reference; each change below must move the output by more than
    // settingDifference from it.
    const auto reference = renderWith({}).first;
    const std::vector<std::vector<std::string>> changes = {
        {"--listen", "detector"}, {"--listen", "ds"},
        {"--hf", "on"},           {"--frequency", "1.91"},
        {"--range", "15"},        {"--program", "Soft"},
        {"--program", "Strong"},  {"--range", "3", "--program", "default"}};

    for (const auto& change : changes)
        EXPECT_GT(largestDifference(renderWith(change).first, reference), settingDifference)
            << change[1];
}

TEST_F(RenderSettings, TextsAreReadAsAHostReadsThem)
{
    // One setting, different spellings: the same output (up to the dither).
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> spellings = {
        {{"--listen", "DS"}, {"--listen", "ds"}},
        {{"--hf", "ON"}, {"--hf", "on"}},
        {{"--range", "9 dB"}, {"--range=9"}},
        {{"--frequency", "4.06kHz"}, {"--frequency", "4.06"}},
        {{"--program", "strong"}, {"--program", "Strong"}},
        // Later options win; the program comes first wherever it stands.
        {{"--range", "3", "--range", "9"}, {"--range", "9", "--program", "default"}},
        {{"--bypass", "--listen", "ds", "--range", "20"}, {"--bypass"}},
    };

    // Two renders never match sample for sample, so each pair is compared against ditherTolerance
    // rather than for equality.
    for (const auto& [first, second] : spellings)
        EXPECT_LT(largestDifference(renderWith(first).first, renderWith(second).first),
                  ditherTolerance)
            << first[0] << " " << first[1];
}

TEST_F(RenderSettings, ProgramsEqualTheirValuesTyped)
{
    // A typed value lands within a float step of the program's own value.
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> programs = {
        {{"--program", "Strong"}, {"--range", "9"}},
        {{"--program", "Soft"}, {"--frequency", "4.06", "--range", "6", "--hf", "on"}},
        {{"--program", "Soft", "--program", "default"}, {}},
    };

    // The third pair's typed side is empty: choosing Soft and then default must give the plain
    // default output.
    for (const auto& [program, typed] : programs)
        EXPECT_LT(largestDifference(renderWith(program).first, renderWith(typed).first),
                  ditherTolerance)
            << program[1];
}

TEST_F(RenderSettings, MoreRangeReducesMore)
{
    // Only the summaries are compared: more range must raise both the mean reduction and the share
    // of audio reduced by over 1 dB.
    const auto little = renderWith({"--range", "3"}).second;
    const auto much = renderWith({"--range", "15"}).second;
    ASSERT_TRUE(little.found && much.found);
    EXPECT_GT(much.meanDb, little.meanDb);
    EXPECT_GT(much.percentAboveOneDb, little.percentAboveOneDb);
}

TEST_F(RenderSettings, BlockSizesCoverTheWholeFile)
{
    const auto length = readAudioFile(file("voice.wav")).samples.getNumSamples();

    // 1 and 65536 are the extremes; 37 leaves a short last block for any length that is not a
    // multiple of 37.
    for (const char* blockSize : {"1", "37", "4096", "65536"})
    {
        // Both the written length and the summary's sample count must equal the input's length.
        const auto [samples, summary] = renderWith({"--block", blockSize});
        EXPECT_EQ(samples.getNumSamples(), length) << blockSize;
        EXPECT_EQ(summary.samples, length) << blockSize;
    }
}

// The summary's figures come from the meter read every 10 ms of audio, so they are the
// same whatever the block size. (Each run seeds the dither anew; on this recording that moves
// the figures by far less than their last printed digit.)
TEST_F(RenderFixture, SummaryFiguresDoNotDependOnTheBlockSize)
{
    // This test has no SetUp, so it renders the recording at voiceRecordingPath directly and
    // returns the whole standard output.
    const auto summaryWith = [this](std::vector<std::string> arguments, const char* blockSize)
    {
        arguments.insert(arguments.end(),
                         {"--force", "--block", blockSize, voiceRecordingPath, "out.wav"});
        const auto result = render(arguments);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return result.out;
    };
    // Keeps the summary from its "Gain reduction:" line to the end; when that line is missing it
    // gives an empty string on both sides, which is why the mean is also checked to be above 0.1.
    const auto figureLines = [](const std::string& summary)
    {
        const auto start = summary.find("Gain reduction:");
        return start == std::string::npos ? std::string() : summary.substr(start);
    };

    // Once with the defaults and once with range 20, so that a larger reduction is also checked
    // for independence from the block size.
    for (const auto& settings : std::vector<std::vector<std::string>>{{}, {"--range", "20"}})
    {
        const auto small = summaryWith(settings, "64");
        const auto large = summaryWith(settings, "4096");
        EXPECT_EQ(figureLines(large), figureLines(small));
        EXPECT_GT(parseSummary(small).meanDb, 0.1) << small;
    }
}

TEST_F(RenderSettings, ForceReplacesAnExistingOutput)
{
    // The bypassed output and then the default one are written to the same out.wav; their
    // difference shows the second render replaced the first.
    const auto first = renderWith({"--bypass"}).first;
    const auto second = renderWith({}).first;
    EXPECT_GT(largestDifference(first, second), settingDifference);
    // Exactly two files, voice.wav and out.wav: replacing must leave no other file behind.
    EXPECT_EQ(snapshotFolder(folder.getFile()).size(), 2u);
}

// Splits at any of the separator's characters, with no quote characters, trims each word and
// collects them into a set, so order and spacing do not matter: "on, off" split at "," and
// "off|on" split at "|" both give {"off", "on"}.
std::set<std::string> splitWords(const std::string& text, const char* separator)
{
    juce::StringArray words;
    words.addTokens(juce::String(text), separator, "");
    std::set<std::string> set;
    for (const auto& word : words)
        set.insert(word.trim().toStdString());
    return set;
}

TEST_F(RenderSettings, HelpShowsTheValuesTheParametersAccept)
{
    const auto help = render({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // rfind from position 0 only matches at the start, so the usage line must open the help.
    EXPECT_EQ(help.out.rfind("Usage: zor551-render [options] <input> <output>", 0), 0u);

    // Refusals list what the parameters themselves accept; the help must say the same.
    for (const char* option : {"--frequency", "--range"})
    {
        // The test relies on 99 being refused; the refusal's "from X to Y" must then appear as "X
        // to Y" in the help.
        const auto refusal = render({option, "99", "voice.wav", "out.wav"}).err;
        std::smatch range;
        ASSERT_TRUE(std::regex_search(refusal, range, std::regex("from ([0-9.]+) to ([0-9.]+)")))
            << refusal;
        EXPECT_NE(help.out.find(range[1].str() + " to " + range[2].str()), std::string::npos)
            << option;
    }

    for (const char* option : {"--hf", "--listen"})
    {
        const auto refusal = render({option, "x", "voice.wav", "out.wav"}).err;
        std::smatch accepted, shown;
        // The refusal lists its choices after "give one of", separated by commas, up to the end of
        // the line; the help shows them after the option, joined by '|'.
        ASSERT_TRUE(std::regex_search(refusal, accepted, std::regex("give one of ([^\\n]+)")));
        ASSERT_TRUE(
            std::regex_search(help.out, shown, std::regex(std::string(option) + " ([a-z|]+)")));
        // Compared as sets, so both texts may list the choices in any order.
        EXPECT_EQ(splitWords(shown[1], "|"), splitWords(accepted[1], ",")) << option;
    }
}

} // namespace
