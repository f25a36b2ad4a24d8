/*
 * Builds WAV, AIFF and AIFC files byte by byte, so tests can choose every header field. The chunk
 * builders each return an id and a body. writeChunks wraps them in a RIFF or FORM container,
 * little-endian for WAV and big-endian otherwise, and may write sizes that differ from the real
 * ones. readAiffSampleRate decodes the 80-bit rate back from a written file. encodeFlac runs the
 * external flac encoder on a WAV.
 */
#include "HandMadeFiles.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace
{

// WAV sizes are little-endian and AIFF sizes big-endian; the cast to int keeps the bit pattern of
// sizes at or above 2^31.
void writeInt(juce::OutputStream& out, juce::uint32 value, bool littleEndian)
{
    if (littleEndian)
        out.writeInt((int)value);
    else
        out.writeIntBigEndian((int)value);
}

} // namespace

Chunk wavFormatChunk(int formatTag, int numChannels, int sampleRate, int bitsPerSample)
{
    // Bits are rounded up to whole bytes: 24-bit mono gives 3 bytes per frame, 12-bit stereo gives
    // 2 × 2 = 4.
    const int bytesPerFrame = numChannels * ((bitsPerSample + 7) / 8);
    juce::MemoryOutputStream body;
    body.writeShort((short)formatTag);
    body.writeShort((short)numChannels);
    body.writeInt(sampleRate);
    body.writeInt(sampleRate * bytesPerFrame);
    body.writeShort((short)bytesPerFrame);
    body.writeShort((short)bitsPerSample);
    return {"fmt ", body.getMemoryBlock()};
}

Chunk wavExtensibleFormatChunk(int numChannels, int containerBits, int validBits)
{
    // The rate is fixed at 48000, and the frame size follows the container bits while validBits is
    // written separately in the extension.
    const int bytesPerFrame = numChannels * containerBits / 8;
    juce::MemoryOutputStream body;
    body.writeShort((short)0xfffe);
    body.writeShort((short)numChannels);
    body.writeInt(48000);
    body.writeInt(48000 * bytesPerFrame);
    body.writeShort((short)bytesPerFrame);
    body.writeShort((short)containerBits);
    body.writeShort(22); // the extension's size
    body.writeShort((short)validBits);
    body.writeInt(numChannels == 1 ? 4 : 3); // centre, or left and right
    // The integer PCM sub-format: 00000001-0000-0010-8000-00aa00389b71.
    const unsigned char pcm[16] = {1,    0, 0, 0,    0, 0,    0x10, 0,
                                   0x80, 0, 0, 0xaa, 0, 0x38, 0x9b, 0x71};
    body.write(pcm, sizeof pcm);
    return {"fmt ", body.getMemoryBlock()};
}

Chunk aiffCommonChunk(int numChannels, int numFrames, int bitsPerSample, const char* compression,
                      double sampleRate)
{
    juce::MemoryOutputStream body;
    body.writeShortBigEndian((short)numChannels);
    body.writeIntBigEndian(numFrames);
    body.writeShortBigEndian((short)bitsPerSample);
    // The rate as an 80-bit extended number: a biased exponent, then 64 bits of mantissa whose
    // top bit stands for 2^exponent (48000 is 16383 + 15 and 0xBB80 << 48).
    const int exponent = (int)std::floor(std::log2(sampleRate));
    body.writeShortBigEndian((short)(16383 + exponent));
    // For any positive rate the mantissa has its top bit set, so it exceeds int64's range; going
    // through uint64 keeps the bit pattern.
    body.writeInt64BigEndian((juce::int64)(juce::uint64)std::ldexp(sampleRate, 63 - exponent));

    // A null compression gives the plain AIFF layout of COMM; only AIFC adds the type and name.
    if (compression != nullptr)
    {
        body.write(compression, 4);
        body.writeShort(0); // an empty name, padded to an even length
    }

    return {"COMM", body.getMemoryBlock()};
}

Chunk sampleChunk(Container container, const IntegerSamples& samples, int bitsPerSample,
                  bool littleEndian)
{
    const int bytesPerSample = (bitsPerSample + 7) / 8;
    // WAV stores 8-bit samples unsigned; flipping the top bit maps -128 (0x80 in the top byte) to
    // 0x00.
    const bool unsignedBytes = container == Container::wav && bytesPerSample == 1;
    juce::MemoryOutputStream body;

    if (container != Container::wav)
        body.writeRepeatedByte(0, 8); // SSND's offset and block size

    // Samples are interleaved frame by frame, so samples must hold at least one channel and every
    // channel at least as many values as the first.
    for (size_t i = 0; i < samples[0].size(); ++i)
        for (const auto& channel : samples)
        {
            const auto value = (juce::uint32)channel[i] ^ (unsignedBytes ? 0x80000000u : 0u);
            for (int byte = 0; byte < bytesPerSample; ++byte)
            {
                // Values are left-justified in 32 bits and the top bytesPerSample bytes are
                // written; for 16-bit little-endian, byte 0 uses shift 16 and byte 1 uses shift
                // 24.
                const int shift = 24 - 8 * (littleEndian ? bytesPerSample - 1 - byte : byte);
                body.writeByte((char)(value >> shift));
            }
        }

    return {container == Container::wav ? "data" : "SSND", body.getMemoryBlock()};
}

// claimedSize, and each chunk's own claimedSize, replace only the size fields; the bytes written
// stay the same, so a header can disagree with the data.
void writeChunks(const juce::File& file, Container container, const std::vector<Chunk>& chunks,
                 std::optional<juce::uint32> claimedSize)
{
    const bool littleEndian = container == Container::wav;
    juce::MemoryOutputStream content;

    for (const auto& chunk : chunks)
    {
        content.write(chunk.id.data(), 4);
        writeInt(content, chunk.claimedSize.value_or((juce::uint32)chunk.body.getSize()),
                 littleEndian);
        content << chunk.body;
        // The pad byte after an odd body is not counted in that chunk's size.
        if (chunk.body.getSize() % 2 != 0)
            content.writeByte(0);
    }

    juce::MemoryOutputStream out;
    out.write(littleEndian ? "RIFF" : "FORM", 4);
    // The true size counts the four-byte form type plus every chunk with its header and padding.
    writeInt(out, claimedSize.value_or((juce::uint32)(4 + content.getDataSize())), littleEndian);
    out.write(container == Container::wav    ? "WAVE"
              : container == Container::aiff ? "AIFF"
                                             : "AIFC",
              4);
    out << content.getMemoryBlock();

    if (!file.replaceWithData(out.getData(), out.getDataSize()))
        throw std::runtime_error("cannot write " + file.getFullPathName().toStdString());
}

double readAiffSampleRate(const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData(data);
    const auto* bytes = static_cast<const unsigned char*>(data.getData());

    // Scanning starts past the 12-byte FORM header; i + 26 keeps the rate, at bytes 16 to 25 of
    // the chunk, inside the data.
    for (size_t i = 12; i + 26 <= data.getSize(); ++i)
        if (std::memcmp(bytes + i, "COMM", 4) == 0)
        {
            const auto* rate = bytes + i + 16;
            juce::uint64 mantissa = 0;
            for (int byte = 2; byte < 10; ++byte)
                mantissa = (mantissa << 8) | rate[byte];
            // Only 15 exponent bits are read, and the sign is ignored; 0xBB80 << 48 with exponent
            // 16383 + 15 gives 0xBB80 × 2^0 = 48000.
            return std::ldexp((double)mantissa, ((rate[0] & 0x7f) << 8 | rate[1]) - 16383 - 63);
        }
    throw std::runtime_error("no COMM chunk in " + file.getFullPathName().toStdString());
}

void encodeFlac(const juce::File& wav, const juce::File& flac)
{
    juce::ChildProcess encoder;
    // Failing to start, running past 60 seconds or exiting nonzero all throw.
    if (!encoder.start(juce::StringArray{"flac", "-s", "-f", wav.getFullPathName(), "-o",
                                         flac.getFullPathName()}) ||
        !encoder.waitForProcessToFinish(60000) || encoder.getExitCode() != 0)
        throw std::runtime_error("flac could not encode " + wav.getFullPathName().toStdString());
}

void writePcmWav(const juce::File& file, const IntegerSamples& samples, int bitsPerSample)
{
    // Writes a plain PCM WAV (format tag 1) at 48000 Hz, with one channel per vector in samples.
    writeChunks(file, Container::wav,
                {wavFormatChunk(1, (int)samples.size(), 48000, bitsPerSample),
                 sampleChunk(Container::wav, samples, bitsPerSample, true)});
}
