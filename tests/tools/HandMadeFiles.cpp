#include "HandMadeFiles.h"

#include <cmath>
#include <stdexcept>

namespace
{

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

Chunk aiffCommonChunk(int numChannels, int numFrames, int bitsPerSample, const char* compression)
{
    juce::MemoryOutputStream body;
    body.writeShortBigEndian((short)numChannels);
    body.writeIntBigEndian(numFrames);
    body.writeShortBigEndian((short)bitsPerSample);
    // 48000 as an 80-bit extended number: exponent 16383 + 15, mantissa 0xBB80 << 48.
    const unsigned char rate[10] = {0x40, 0x0E, 0xBB, 0x80, 0, 0, 0, 0, 0, 0};
    body.write(rate, sizeof rate);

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
    const bool unsignedBytes = container == Container::wav && bytesPerSample == 1;
    juce::MemoryOutputStream body;

    if (container != Container::wav)
        body.writeRepeatedByte(0, 8); // SSND's offset and block size

    for (size_t i = 0; i < samples[0].size(); ++i)
        for (const auto& channel : samples)
        {
            const auto value = (juce::uint32)channel[i] ^ (unsignedBytes ? 0x80000000u : 0u);
            for (int byte = 0; byte < bytesPerSample; ++byte)
            {
                const int shift = 24 - 8 * (littleEndian ? bytesPerSample - 1 - byte : byte);
                body.writeByte((char)(value >> shift));
            }
        }

    return {container == Container::wav ? "data" : "SSND", body.getMemoryBlock()};
}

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
        if (chunk.body.getSize() % 2 != 0)
            content.writeByte(0);
    }

    juce::MemoryOutputStream out;
    out.write(littleEndian ? "RIFF" : "FORM", 4);
    writeInt(out, claimedSize.value_or((juce::uint32)(4 + content.getDataSize())), littleEndian);
    out.write(container == Container::wav    ? "WAVE"
              : container == Container::aiff ? "AIFF"
                                             : "AIFC",
              4);
    out << content.getMemoryBlock();

    if (!file.replaceWithData(out.getData(), out.getDataSize()))
        throw std::runtime_error("cannot write " + file.getFullPathName().toStdString());
}

void writePcmWav(const juce::File& file, const IntegerSamples& samples, int bitsPerSample)
{
    writeChunks(file, Container::wav,
                {wavFormatChunk(1, (int)samples.size(), 48000, bitsPerSample),
                 sampleChunk(Container::wav, samples, bitsPerSample, true)});
}

void write32BitAiff(const juce::File& file, const juce::AudioBuffer<float>& samples)
{
    IntegerSamples integers((size_t)samples.getNumChannels());

    for (int channel = 0; channel < samples.getNumChannels(); ++channel)
        for (int i = 0; i < samples.getNumSamples(); ++i)
            integers[(size_t)channel].push_back(
                (int)std::lround(samples.getSample(channel, i) * 2147483647.0 * 0.5));

    writeChunks(file, Container::aiff,
                {aiffCommonChunk(samples.getNumChannels(), samples.getNumSamples(), 32),
                 sampleChunk(Container::aiff, integers, 32, false)});
}
