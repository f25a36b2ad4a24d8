// What the built renderer does with the data it is given: files whose header promises more
// audio than they hold, every sample encoding passed through with --bypass, odd depths, files
// whose header contradicts itself or hides the audio data, samples that are not numbers, and
// signals that arrive late. Each case checks the exit code, the message on standard error and
// the output's samples, integer by integer.

#include "HandMadeFiles.h"
#include "RenderFixture.h"

#include <cmath>
#include <csignal>
#include <cstring>
#include <functional>
#include <limits>

namespace
{

constexpr int inputError = 3;

// Every step of a depth from 8 to 16 bits, or an even spread over the range with both ends
// for deeper ones; left-justified. Stereo files get the same steps backwards on the right.
IntegerSamples everyStep(int bitsPerSample, int numChannels)
{
    const std::int64_t lowest = -(std::int64_t{1} << (bitsPerSample - 1));
    const std::int64_t highest = -lowest - 1;
    const std::int64_t stride = bitsPerSample <= 16 ? 1 : (highest - lowest) / 65521;
    std::vector<int> steps;

    for (std::int64_t step = lowest; step < highest; step += stride)
        steps.push_back((int)(step * (std::int64_t{1} << (32 - bitsPerSample))));
    steps.push_back((int)(highest * (std::int64_t{1} << (32 - bitsPerSample))));

    IntegerSamples samples(1, steps);
    if (numChannels == 2)
        samples.emplace_back(steps.rbegin(), steps.rend());
    return samples;
}

// Floats' bits: a voice with values beyond full scale, the smallest normal and subnormal ones.
IntegerSamples floatSamples(std::initializer_list<std::pair<int, float>> replacements = {})
{
    auto voice = voiceSamples(1, 4800);
    voice.setSample(0, 10, 1.5f);
    voice.setSample(0, 11, -2.0f);
    voice.setSample(0, 12, 1.17549435e-38f);
    voice.setSample(0, 13, 1.0e-45f);
    for (const auto& [index, value] : replacements)
        voice.setSample(0, index, value);

    IntegerSamples samples(1, std::vector<int>(4800));
    std::memcpy(samples[0].data(), voice.getReadPointer(0), sizeof(float) * 4800);
    return samples;
}

void writeFloatWav(const juce::File& file, const IntegerSamples& samples)
{
    juce::AudioBuffer<float> buffer(1, (int)samples[0].size());
    std::memcpy(buffer.getWritePointer(0), samples[0].data(), sizeof(float) * samples[0].size());
    writeAudioFile(file, *createFormat("WAV"), buffer, 48000.0, 32);
}

IntegerSamples firstFrames(IntegerSamples samples, size_t numFrames)
{
    for (auto& channel : samples)
        channel.resize(numFrames);
    return samples;
}

// The offset of the first sample byte: after the chunk header of "data" (WAV) or after the
// chunk header, offset and block size of "SSND" (AIFF).
size_t audioDataOffset(const juce::MemoryBlock& data)
{
    const auto* bytes = static_cast<const char*>(data.getData());

    for (size_t i = 0; i + 4 < 256; ++i)
    {
        if (std::memcmp(bytes + i, "data", 4) == 0)
            return i + 8;
        if (std::memcmp(bytes + i, "SSND", 4) == 0)
            return i + 16;
    }
    throw std::runtime_error("no audio data chunk");
}

// Keeps the header and the first numFrames frames of a file; its header still promises all.
void cutAfter(const juce::File& file, size_t numFrames, size_t bytesPerFrame)
{
    juce::MemoryBlock data;
    file.loadFileAsData(data);
    file.replaceWithData(data.getData(), audioDataOffset(data) + numFrames * bytesPerFrame);
}

// Keeps the first half of a file's bytes.
void cutInHalf(const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData(data);
    file.replaceWithData(data.getData(), data.getSize() / 2);
}

// The frames at the start of a damaged file that JUCE's reader still reads as they were
// written; it gives silence where the data is missing.
size_t framesReadBack(const juce::File& file, const IntegerSamples& written)
{
    const auto read = readIntegerSamples(file);
    size_t frames = 0;
    while (frames < written[0].size() && read[0][frames] == written[0][frames] &&
           read.back()[frames] == written.back()[frames])
        ++frames;
    return frames;
}

// Makes a WAV header promise 4 GB of data.
void claimFourGigabytes(const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData(data);
    const auto sizeOffset = audioDataOffset(data) - 4;
    const unsigned char claimed[4] = {0x00, 0xFF, 0xFF, 0xFF};
    data.copyFrom(claimed, sizeOffset, 4);
    file.replaceWithData(data.getData(), data.getSize());
}

using Check = std::function<void(const juce::File& output, const IntegerSamples& expected)>;

void holdsExactly(const juce::File& output, const IntegerSamples& expected)
{
    ASSERT_TRUE(output.existsAsFile());
    const auto samples = readIntegerSamples(output);
    ASSERT_EQ(samples.size(), expected.size());

    for (size_t channel = 0; channel < expected.size(); ++channel)
    {
        ASSERT_EQ(samples[channel].size(), expected[channel].size());
        size_t mismatches = 0;
        for (size_t i = 0; i < expected[channel].size(); ++i)
            mismatches += samples[channel][i] != expected[channel][i] ? 1 : 0;
        EXPECT_EQ(mismatches, 0u) << "channel " << channel;
    }
}

// holdsExactly, in an integer file of this depth.
Check holdsExactlyAt(int bitsPerSample)
{
    return [=](const juce::File& output, const IntegerSamples& expected)
    {
        ASSERT_TRUE(output.existsAsFile());
        const auto written = readAudioFile(output);
        EXPECT_EQ(written.bitsPerSample, bitsPerSample);
        EXPECT_FALSE(written.usesFloatingPointData);
        holdsExactly(output, expected);
    };
}

// A float file holding the integers as JUCE's readers turn them into floats: times 2^-31.
void holdsAsFloats(const juce::File& output, const IntegerSamples& expected)
{
    ASSERT_TRUE(output.existsAsFile());
    const auto written = readAudioFile(output);
    EXPECT_TRUE(written.usesFloatingPointData);
    ASSERT_EQ(written.samples.getNumChannels(), (int)expected.size());
    ASSERT_EQ(written.samples.getNumSamples(), (int)expected[0].size());

    for (size_t channel = 0; channel < expected.size(); ++channel)
    {
        size_t mismatches = 0;
        for (size_t i = 0; i < expected[channel].size(); ++i)
            mismatches += written.samples.getSample((int)channel, (int)i) !=
                                  std::ldexp((float)expected[channel][i], -31)
                              ? 1
                              : 0;
        EXPECT_EQ(mismatches, 0u) << "channel " << channel;
    }
}

void writesNothing(const juce::File& output, const IntegerSamples&)
{
    EXPECT_FALSE(output.exists());
}

// Rendered in blocks of 100: a sample that is not a number spoils its block from there on,
// and the processor starts clean with the next block.
void spoilsTheirBlocksOnly(const juce::File& output, const IntegerSamples&)
{
    const auto samples = readAudioFile(output).samples;
    ASSERT_EQ(samples.getNumSamples(), 4800);

    for (int i = 0; i < samples.getNumSamples(); ++i)
    {
        const bool spoiled = (i >= 1000 && i < 1100) || (i >= 2500 && i < 2600);
        EXPECT_EQ(std::isfinite(samples.getSample(0, i)), !spoiled) << "sample " << i;
    }
}

using SetUp = std::function<IntegerSamples(const juce::File& folder)>;

struct DataCase
{
    const char* name;
    SetUp setUp; // writes the input; returns the samples that the output must hold
    std::vector<std::string> arguments;
    int exitCode;
    std::string message; // on standard error; empty: nothing at all there
    Check check;
    // When not 0: sent once standard error shows signalAfter (by default once the render has
    // written its last block, its progress at 100 %, while the meter's twin still runs).
    int signal = 0;
    std::string signalAfter = "100%";
};

std::ostream& operator<<(std::ostream& stream, const DataCase& c)
{
    return stream << c.name;
}

// Writes every step of a depth (everyStep) into the folder's file, then lets damage change the
// file and say how many frames it still holds.
SetUp writeSteps(const char* format, const char* fileName, int bits, int numChannels,
                 std::function<size_t(const juce::File&, size_t numFrames)> damage = nullptr)
{
    return [=](const juce::File& folder)
    {
        const auto file = folder.getChildFile(juce::String::fromUTF8(fileName));
        const auto samples = everyStep(bits, numChannels);
        writeIntegerFile(file, *createFormat(format), samples, bits);
        return damage ? firstFrames(samples, damage(file, samples[0].size())) : samples;
    };
}

// Damage for writeSteps: keeps the header and the first numFrames frames of bytesPerFrame bytes.
std::function<size_t(const juce::File&, size_t)> keepFrames(size_t numFrames, size_t bytesPerFrame)
{
    return [=](const juce::File& file, size_t)
    {
        cutAfter(file, numFrames, bytesPerFrame);
        return numFrames;
    };
}

// A case that renders a file written as it is with --bypass and expects it back unchanged.
DataCase bypassCase(const char* name, const char* format, const char* fileName, int bits,
                    int numChannels)
{
    return {name,
            writeSteps(format, fileName, bits, numChannels),
            {"--bypass", fileName, "out" + juce::File(fileName).getFileExtension().toStdString()},
            0,
            "",
            holdsExactly};
}

// Writes every step of a depth (everyStep) into in.wav or in.aif as the chunks that make
// gives them: its own format chunk, then the sample chunk.
SetUp writeChunkFile(Container container, int bits, int numChannels,
                     std::function<std::vector<Chunk>(Chunk format, Chunk samples)> make,
                     std::optional<juce::uint32> claimedSize = std::nullopt)
{
    return [=](const juce::File& folder)
    {
        const auto samples = everyStep(bits, numChannels);
        const bool wav = container == Container::wav;
        const auto format = wav ? wavFormatChunk(1, numChannels, 48000, bits)
                                : aiffCommonChunk(numChannels, (int)samples[0].size(), bits);
        writeChunks(folder.getChildFile(wav ? "in.wav" : "in.aif"), container,
                    make(format, sampleChunk(container, samples, bits, wav)), claimedSize);
        return samples;
    };
}

std::vector<Chunk> formatThenSamples(Chunk format, Chunk samples)
{
    return {format, samples};
}

// A case with every step of an odd depth, read by its container and passed through with
// --bypass into a file of the container's depth.
DataCase containerCase(const char* name, Container container, int bits, int numChannels)
{
    const auto fileName = container == Container::wav ? "in.wav" : "in.aif";
    return {name,
            writeChunkFile(container, bits, numChannels, formatThenSamples),
            {"--bypass", fileName, container == Container::wav ? "out.wav" : "out.aif"},
            0,
            "",
            holdsExactlyAt((bits + 7) / 8 * 8)};
}

// A file whose header marks its samples as float while giving them fewer than 32 bits.
DataCase floatTaggedCase(const char* name, Container container, int bits)
{
    const bool wav = container == Container::wav;
    const auto fileName = wav ? "in.wav" : "in.aif";
    return {name,
            [=](const juce::File& folder)
            {
                const auto samples = everyStep(bits, 1);
                const auto format = wav ? wavFormatChunk(3, 1, 48000, bits)
                                        : aiffCommonChunk(1, (int)samples[0].size(), bits, "fl32");
                writeChunks(folder.getChildFile(fileName), container,
                            {format, sampleChunk(container, samples, bits, wav)});
                return samples;
            },
            {fileName, "out.wav"},
            inputError,
            "the input '" + std::string(fileName) +
                "' is damaged: its header marks the samples as floating point but gives them " +
                std::to_string(bits) + " bits; floating-point samples have 32",
            writesNothing};
}

// Every step of 16 bits, mono, copies times over.
IntegerSamples repeatedSteps(int copies)
{
    const auto steps = everyStep(16, 1)[0];
    IntegerSamples samples(1);
    for (int copy = 0; copy < copies; ++copy)
        samples[0].insert(samples[0].end(), steps.begin(), steps.end());
    return samples;
}

// Seconds of samples in a file whose header says 1 Hz: the meter's twin then runs in blocks of
// one sample, far slower than the render's blocks of 512, and is still running when the render
// is done.
IntegerSamples writeOneHertz(const juce::File& folder)
{
    const auto samples = repeatedSteps(22);

    writeChunks(folder.getChildFile("in.wav"), Container::wav,
                {wavFormatChunk(1, 1, 1, 16), sampleChunk(Container::wav, samples, 16, true)});
    return samples;
}

DataCase lateSignalCase(const char* name, int signal)
{
    return {
        name,          writeOneHertz, {"in.wav", "out.wav"}, 130, "interrupted; no output written",
        writesNothing, signal};
}

// A float file with a NaN at 1000 and infinities at 2500 and 2501.
IntegerSamples writeNotANumbers(const juce::File& folder)
{
    const auto samples = floatSamples({{1000, std::nanf("")}, {2500, INFINITY}, {2501, -INFINITY}});
    writeFloatWav(folder.getChildFile("in.wav"), samples);
    return samples;
}

// A list chunk whose count, at its start, claims entries that the chunk does not hold.
Chunk claimingChunk(const char* id, juce::uint32 claimed, bool littleEndian)
{
    juce::MemoryOutputStream body;
    if (std::strcmp(id, "cue ") == 0)
        body.writeInt((int)claimed);
    else if (littleEndian)
        body.writeShort((short)claimed);
    else
        body.writeShortBigEndian((short)claimed);
    return {id, body.getMemoryBlock()};
}

// A case with a metadata list that claims more entries than its chunk holds, put before the
// samples: the file renders at once with a warning, and --bypass gives its samples back.
DataCase claimingListCase(const char* name, Container container, const char* id,
                          juce::uint32 claimed, const std::string& warning)
{
    const bool wav = container == Container::wav;
    return {name,
            writeChunkFile(
                container, 16, 2,
                [=](Chunk format, Chunk samples) {
                    return std::vector<Chunk>{format, claimingChunk(id, claimed, wav), samples};
                }),
            {"--bypass", wav ? "in.wav" : "in.aif", wav ? "out.wav" : "out.aif"},
            0,
            "warning: " + warning,
            holdsExactly};
}

// Every step of an integer depth in an AIFC file of the named encoding ("sowt" is
// little-endian), passed through with --bypass into 32-bit AIFF.
DataCase aifcCase(const char* name, int bits, int numChannels, const char* compression)
{
    return {name,
            [=](const juce::File& folder)
            {
                const auto samples = everyStep(bits, numChannels);
                writeChunks(
                    folder.getChildFile("in.aif"), Container::aifc,
                    {aiffCommonChunk(numChannels, (int)samples[0].size(), bits, compression),
                     sampleChunk(Container::aifc, samples, bits,
                                 std::strcmp(compression, "sowt") == 0)});
                return samples;
            },
            {"--bypass", "in.aif", "out.aif"},
            0,
            "",
            holdsExactlyAt(32)};
}

// An AIFC file of a minute of samples whose 'MARK' chunk claims 65,535 markers in 2 bytes.
IntegerSamples writeLongFileWithClaimingMarkers(const juce::File& folder)
{
    const auto samples = repeatedSteps(44);

    writeChunks(folder.getChildFile("in.aif"), Container::aifc,
                {aiffCommonChunk(1, (int)samples[0].size(), 16, "NONE"),
                 claimingChunk("MARK", 65535, false),
                 sampleChunk(Container::aifc, samples, 16, false)});
    return samples;
}

// An RF64 file of 4800 stereo 16-bit frames: a 'ds64' chunk after WAVE with the data's size,
// the format chunk, then a second 'ds64' whose data size is laterDataBytes, then the data,
// whose 32-bit size says "see ds64". With firstDataBytes given, the first states that instead.
SetUp writeRf64(std::int64_t laterDataBytes, std::optional<std::int64_t> firstDataBytes = {})
{
    return [=](const juce::File& folder)
    {
        const auto samples = firstFrames(everyStep(16, 2), 4800);
        auto data = sampleChunk(Container::wav, samples, 16, true);
        // The size of the whole after its 8-byte header: WAVE, two ds64, fmt and data chunks.
        const auto riffBytes = 4 + 2 * (8 + 28) + (8 + 16) + 8 + (std::int64_t)data.body.getSize();
        const auto ds64 = [&](std::int64_t dataBytes)
        {
            juce::MemoryOutputStream body;
            body.writeInt64(riffBytes);
            body.writeInt64(dataBytes);
            body.writeInt64(4800);
            body.writeInt(0); // no table
            return Chunk{"ds64", body.getMemoryBlock()};
        };
        const auto file = folder.getChildFile("in.wav");
        const auto dataBytes = (std::int64_t)data.body.getSize();
        data.claimedSize = 0xFFFFFFFF;
        writeChunks(file, Container::wav,
                    {ds64(firstDataBytes.value_or(dataBytes)), wavFormatChunk(1, 2, 48000, 16),
                     ds64(laterDataBytes), data},
                    0xFFFFFFFF);

        juce::MemoryBlock bytes;
        file.loadFileAsData(bytes);
        bytes.copyFrom("RF64", 0, 4);
        file.replaceWithData(bytes.getData(), bytes.getSize());
        return samples;
    };
}

// A case of every step of bits written by `flac`, from a WAV file of the extensible format;
// --bypass gives them back exactly in the FLAC writer's next depth.
DataCase flacDepthCase(const char* name, int bits, int numChannels, int writtenBits)
{
    return {name,
            [=](const juce::File& folder)
            {
                const auto samples = everyStep(bits, numChannels);
                const int containerBits = (bits + 7) / 8 * 8;
                const auto wav = folder.getChildFile("source.wav");
                writeChunks(wav, Container::wav,
                            {wavExtensibleFormatChunk(numChannels, containerBits, bits),
                             sampleChunk(Container::wav, samples, bits, true)});
                encodeFlac(wav, folder.getChildFile("in.flac"));
                wav.deleteFile();
                return samples;
            },
            {"--bypass", "in.flac", "out.flac"},
            0,
            "",
            holdsExactlyAt(writtenBits)};
}

// Every step of 16 bits in an AIFF file at 11,025.5 Hz.
IntegerSamples writeAiffAtFractionalRate(const juce::File& folder)
{
    const auto samples = everyStep(16, 1);
    writeChunks(folder.getChildFile("in.aif"), Container::aiff,
                {aiffCommonChunk(1, (int)samples[0].size(), 16, nullptr, 11025.5),
                 sampleChunk(Container::aiff, samples, 16, false)});
    return samples;
}

// holdsExactly, in a file whose header states the rate as given.
Check holdsExactlyAtRate(double sampleRate)
{
    return [=](const juce::File& output, const IntegerSamples& expected)
    {
        holdsExactly(output, expected);
        if (output.hasFileExtension("aif"))
            EXPECT_EQ(readAiffSampleRate(output), sampleRate);
        else
            EXPECT_EQ(readAudioFile(output).sampleRate, sampleRate);
    };
}

class RenderData : public RenderFixture, public ::testing::WithParamInterface<DataCase>
{
};

TEST_P(RenderData, ExitsWithItsMessageAndOutput)
{
    const auto& c = GetParam();
    const auto expected = c.setUp(folder.getFile());
    const auto before = snapshotFolder(folder.getFile());
    auto result = RendererProcess::Result{};

    if (c.signal == 0)
        result = render(c.arguments);
    else
    {
        RendererProcess process(c.arguments, folder.path(), {true, false});
        ASSERT_TRUE(process.waitForError(c.signalAfter));
        process.sendSignal(c.signal);
        result = process.finish();
    }

    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    if (c.message.empty())
        EXPECT_EQ(result.err, "");
    else
        EXPECT_NE(result.err.find("zor551-render: " + c.message), std::string::npos) << result.err;

    if (c.exitCode == 0)
    {
        const auto summary = parseSummary(result.out);
        ASSERT_TRUE(summary.found) << result.out;
        EXPECT_EQ(summary.samples, (long long)expected[0].size());
    }
    else
        EXPECT_TRUE(snapshotFolder(folder.getFile()) == before) << "the folder changed";

    c.check(folder.getFile().getChildFile(juce::String::fromUTF8(c.arguments.back().c_str())),
            expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RenderData,
    ::testing::Values(
        bypassCase("Wav8", "WAV", "in.wav", 8, 1), bypassCase("Wav16", "WAV", "in.wav", 16, 2),
        bypassCase("Wav24", "WAV", "in.wav", 24, 1),
        DataCase{"WavInteger32",
                 [](const juce::File& folder)
                 {
                     const auto samples = everyStep(32, 2);
                     writePcmWav(folder.getChildFile("in.wav"), samples, 32);
                     return samples;
                 },
                 {"--bypass", "in.wav", "out.wav"},
                 0,
                 "",
                 holdsExactly},
        bypassCase("Aiff8", "AIFF", "in.aiff", 8, 2),
        bypassCase("Aiff16", "AIFF", "in.aiff", 16, 1),
        bypassCase("Aiff24", "AIFF", "in.aiff", 24, 2),
        bypassCase("Flac16", "FLAC", "in.flac", 16, 1),
        bypassCase("Flac24", "FLAC", "in.flac", 24, 2),
        DataCase{"WavFloat",
                 [](const juce::File& folder)
                 {
                     const auto samples = floatSamples();
                     writeFloatWav(folder.getChildFile("in.wav"), samples);
                     return samples;
                 },
                 {"--bypass", "in.wav", "out.wav"},
                 0,
                 "",
                 holdsExactly},
        DataCase{"WavCutShort",
                 writeSteps("WAV", "in.wav", 16, 2, keepFrames(1000, 4)),
                 {"--bypass", "in.wav", "out.wav"},
                 0,
                 "warning: the input 'in.wav' is cut short: its header promises 65536 samples "
                 "per channel, but the file holds 1000; rendering those\n",
                 holdsExactly},
        DataCase{"WavClaimsFourGigabytes",
                 writeSteps("WAV", "in.wav", 16, 1,
                            [](const juce::File& file, size_t numFrames)
                            {
                                claimFourGigabytes(file);
                                return numFrames;
                            }),
                 {"--bypass", "in.wav", "out.wav"},
                 0,
                 "warning: the input 'in.wav' is cut short: its header promises 2147483520 "
                 "samples per channel, but the file holds 65536; rendering those\n",
                 holdsExactly},
        DataCase{"WavWithoutData",
                 writeSteps("WAV", "in.wav", 16, 1, keepFrames(0, 2)),
                 {"in.wav", "out.wav"},
                 inputError,
                 "the input 'in.wav' holds no audio: its header promises 65536 samples per "
                 "channel, but the file ends before the first",
                 writesNothing},
        DataCase{"AiffCutShort",
                 writeSteps("AIFF", "in.aiff", 24, 1, keepFrames(777, 3)),
                 {"--bypass", "in.aiff", "out.aiff"},
                 0,
                 "warning: the input 'in.aiff' is cut short: its header promises 65537 samples "
                 "per channel, but the file holds 777; rendering those\n",
                 holdsExactly},
        DataCase{"FlacCutShort",
                 writeSteps("FLAC", "in.flac", 16, 2,
                            [](const juce::File& file, size_t)
                            {
                                const auto written = everyStep(16, 2);
                                cutInHalf(file);
                                return framesReadBack(file, written);
                            }),
                 {"--bypass", "in.flac", "out.flac"},
                 0,
                 "warning: the input 'in.flac' is cut short: its header promises 65536 samples "
                 "per channel, but the file holds ",
                 holdsExactly},
        floatTaggedCase("WavFloatHolding8Bits", Container::wav, 8),
        floatTaggedCase("WavFloatHolding16Bits", Container::wav, 16),
        floatTaggedCase("WavFloatHolding24Bits", Container::wav, 24),
        floatTaggedCase("AifcFloatHolding16Bits", Container::aifc, 16),
        containerCase("Wav12", Container::wav, 12, 1),
        containerCase("Wav20", Container::wav, 20, 2),
        containerCase("Aiff20", Container::aiff, 20, 1),
        DataCase{"Wav20ToFloat",
                 writeChunkFile(Container::wav, 20, 1, formatThenSamples),
                 {"--float", "--bypass", "in.wav", "out.wav"},
                 0,
                 "",
                 holdsAsFloats},
        DataCase{"AifcLittleEndian",
                 [](const juce::File& folder)
                 {
                     const auto samples = everyStep(16, 2);
                     writeChunks(folder.getChildFile("in.aif"), Container::aifc,
                                 {aiffCommonChunk(2, (int)samples[0].size(), 16, "sowt"),
                                  sampleChunk(Container::aifc, samples, 16, true)});
                     return samples;
                 },
                 {"--bypass", "in.aif", "out.aif"},
                 0,
                 "",
                 holdsExactly},
        DataCase{"WavDataBeforeFormat",
                 writeChunkFile(Container::wav, 16, 2,
                                [](Chunk format, Chunk samples) {
                                    return std::vector<Chunk>{samples, format};
                                }),
                 {"--bypass", "in.wav", "out.wav"},
                 0,
                 "",
                 holdsExactly},
        DataCase{"WavRiffSizeTooSmall",
                 writeChunkFile(Container::wav, 24, 1, formatThenSamples, 20),
                 {"--bypass", "in.wav", "out.wav"},
                 0,
                 "",
                 holdsExactly},
        DataCase{"AiffFormSizeTooSmall",
                 writeChunkFile(Container::aiff, 16, 1, formatThenSamples, 30),
                 {"--bypass", "in.aif", "out.aif"},
                 0,
                 "",
                 holdsExactly},
        DataCase{"WavChunkClaimsMoreThanTheFile",
                 writeChunkFile(Container::wav, 16, 1,
                                [](Chunk format, Chunk samples)
                                {
                                    Chunk junk{"junk", juce::MemoryBlock(16, true), 0xFFFFFFFF};
                                    return std::vector<Chunk>{format, junk, samples};
                                }),
                 {"in.wav", "out.wav"},
                 inputError,
                 "no audio found in the input 'in.wav': its 'junk' chunk at byte 36 claims "
                 "4294967295 bytes, more than the file holds, and no audio data comes before it",
                 writesNothing},
        DataCase{"WavWithoutDataChunk",
                 writeChunkFile(Container::wav, 16, 1,
                                [](Chunk format, Chunk) { return std::vector<Chunk>{format}; }),
                 {"in.wav", "out.wav"},
                 inputError,
                 "no audio found in the input 'in.wav': it has no 'data' chunk",
                 writesNothing},
        DataCase{"WavEmptyData",
                 writeChunkFile(Container::wav, 16, 1,
                                [](Chunk format, Chunk samples)
                                {
                                    samples.body.reset();
                                    return std::vector<Chunk>{format, samples};
                                }),
                 {"in.wav", "out.wav"},
                 inputError,
                 "no audio found in the input 'in.wav': its header gives it no samples",
                 writesNothing},
        lateSignalCase("InterruptWhileTheMeterRuns", SIGINT),
        lateSignalCase("TerminateWhileTheMeterRuns", SIGTERM),
        lateSignalCase("HangUpWhileTheMeterRuns", SIGHUP),
        DataCase{"NotANumberPassesBypass",
                 writeNotANumbers,
                 {"--bypass", "in.wav", "out.wav"},
                 0,
                 "warning: 3 input samples are NaN or infinite",
                 holdsExactly},
        DataCase{"NotANumberIsCounted",
                 writeNotANumbers,
                 {"--block", "100", "in.wav", "out.wav"},
                 0,
                 "warning: 3 input samples are NaN or infinite; the output may be NaN or "
                 "silent from each of them to the end of its block\n",
                 spoilsTheirBlocksOnly},
        claimingListCase("WavCueClaimsMillions", Container::wav, "cue ", 0xFFFFFF,
                         "the input's 'cue ' chunk claims 16777215 cue points but holds 0; "
                         "only those are kept\n"),
        claimingListCase("AiffCommentsClaimThousands", Container::aiff, "COMT", 25000,
                         "the input's 'COMT' chunk claims 25000 comments but holds 0; only "
                         "those are kept\n"),
        claimingListCase("AiffMarkersClaimTheMost", Container::aiff, "MARK", 65535,
                         "the input's 'MARK' chunk claims 65535 markers but holds 0; only those "
                         "are kept\n"),
        DataCase{"TerminateAfterMarkersClaimTheMost",
                 writeLongFileWithClaimingMarkers,
                 {"--block", "1", "in.aif", "out.aif"},
                 130,
                 "interrupted; no output written",
                 writesNothing,
                 SIGTERM,
                 "warning:"},
        DataCase{"Rf64LaterDs64Negative",
                 writeRf64(-8),
                 {"--bypass", "in.wav", "out.wav"},
                 0,
                 "",
                 holdsExactlyAt(16)},
        DataCase{"Rf64LaterDs64Lowest",
                 writeRf64(std::numeric_limits<std::int64_t>::min()),
                 {"--bypass", "in.wav", "out.wav"},
                 0,
                 "",
                 holdsExactlyAt(16)},
        DataCase{"Rf64Ds64Negative",
                 writeRf64(-8, -8),
                 {"in.wav", "out.wav"},
                 inputError,
                 "the input 'in.wav' is damaged: its 'ds64' chunk gives the audio data a size "
                 "of -8 bytes",
                 writesNothing},
        DataCase{"WavFormatAfterDataIsIgnored",
                 writeChunkFile(
                     Container::wav, 16, 2,
                     [](Chunk format, Chunk samples) {
                         return std::vector<Chunk>{format, samples, wavFormatChunk(1, 1, 22050, 8)};
                     }),
                 {"--bypass", "in.wav", "out.wav"},
                 0,
                 "",
                 holdsExactlyAtRate(48000.0)},
        DataCase{"WavFormatsBeforeDataDisagree",
                 writeChunkFile(
                     Container::wav, 16, 2,
                     [](Chunk format, Chunk samples) {
                         return std::vector<Chunk>{format, wavFormatChunk(1, 1, 22050, 8), samples};
                     }),
                 {"in.wav", "out.wav"},
                 inputError,
                 "the input 'in.wav' is damaged: its 'fmt ' chunks disagree (16-bit, 2 channels, "
                 "48000 Hz, then 8-bit, 1 channel, 22050 Hz)",
                 writesNothing},
        containerCase("Aiff25", Container::aiff, 25, 1),
        containerCase("Aiff32", Container::aiff, 32, 2), aifcCase("Aifc28BigEndian", 28, 1, "twos"),
        aifcCase("Aifc32LittleEndian", 32, 2, "sowt"),
        DataCase{"AifcFloat",
                 [](const juce::File& folder)
                 {
                     const auto samples = floatSamples();
                     writeChunks(folder.getChildFile("in.aif"), Container::aifc,
                                 {aiffCommonChunk(1, (int)samples[0].size(), 32, "fl32"),
                                  sampleChunk(Container::aifc, samples, 32, false)});
                     return samples;
                 },
                 {"--bypass", "in.aif", "out.aif"},
                 0,
                 "",
                 [](const juce::File& output, const IntegerSamples& expected)
                 {
                     holdsExactly(output, expected);
                     const auto written = readAudioFile(output);
                     EXPECT_EQ(written.formatName, "AIFF file");
                     EXPECT_TRUE(written.usesFloatingPointData);
                 }},
        flacDepthCase("Flac8", 8, 1, 16), flacDepthCase("Flac12", 12, 2, 16),
        flacDepthCase("Flac20", 20, 1, 24),
        DataCase{"Utf8FileNames",
                 writeSteps("WAV", "ünï©ødé.wav", 16, 1),
                 {"--bypass", "ünï©ødé.wav", "ü-out.wav"},
                 0,
                 "",
                 holdsExactly},
        DataCase{"AiffFractionalRate",
                 writeAiffAtFractionalRate,
                 {"--bypass", "in.aif", "out.aif"},
                 0,
                 "",
                 holdsExactlyAtRate(11025.5)},
        DataCase{"AiffFractionalRateToWav",
                 writeAiffAtFractionalRate,
                 {"--float", "--bypass", "in.aif", "out.wav"},
                 0,
                 "warning: the input's sample rate, 11025.5 Hz, is no whole number, which WAV "
                 "files cannot store; the output states 11026 Hz\n",
                 holdsAsFloats}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderFixture, SummaryCountsSamplesThatAreNotNumbers)
{
    writeFloatWav(file("in.wav"), floatSamples({{7, std::nanf("")}, {4000, INFINITY}}));
    const auto result = render({"in.wav", "out.wav"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("\nNot finite:     2 input samples\n"), std::string::npos)
        << result.out;
}

} // namespace
