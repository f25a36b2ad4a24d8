/*
 * Writes 32-bit integer PCM WAV files. The constructor puts a 44-byte header at the stream's
 * current position, with both sizes at zero. write() interleaves each block into one reused buffer
 * as little-endian 32-bit words and counts the frames. The destructor seeks back to that position
 * and rewrites the header with the final sizes.
 */
#include "tools/render/Int32WavWriter.h"

#include <cstring>

namespace Zor551Render
{
namespace
{

constexpr int bytesPerSample = 4;
constexpr int headerBytes = 44; // RIFF, WAVE, a 16-byte fmt chunk and the data chunk's header
// Keeps the RIFF size, headerBytes - 8 + dataSize, inside its 32-bit field.
constexpr juce::uint64 largestDataSize = 0xffffffffu - headerBytes;

} // namespace

Int32WavWriter::Int32WavWriter(juce::OutputStream* destination, double rate, unsigned int channels)
    : juce::AudioFormatWriter(destination, "WAV file", rate, channels, 32)
{
    headerStart = output->getPosition();
    writeHeader();
}

Int32WavWriter::~Int32WavWriter()
{
    // On a stream that cannot seek, the header keeps the zero sizes written at the start.
    if (output->setPosition(headerStart))
        writeHeader();
    output->flush();
}

bool Int32WavWriter::writeHeader()
{
    const auto blockAlign = (juce::uint32)(numChannels * bytesPerSample);
    // For example, 1000 stereo frames give a block align of 8 and 8000 data bytes, so the RIFF
    // size is 8036.
    const auto dataSize = (juce::uint32)(numFramesWritten * blockAlign);
    const auto rate = (juce::uint32)juce::roundToInt(sampleRate);

    return output->write("RIFF", 4) && output->writeInt((int)(headerBytes - 8 + dataSize)) &&
           output->write("WAVEfmt ", 8) && output->writeInt(16) &&
           output->writeShort(1) // integer PCM
           && output->writeShort((short)numChannels) && output->writeInt((int)rate) &&
           output->writeInt((int)(rate * blockAlign)) && output->writeShort((short)blockAlign) &&
           output->writeShort(32) && output->write("data", 4) && output->writeInt((int)dataSize);
}

bool Int32WavWriter::write(const int** samplesToWrite, int numSamples)
{
    const auto blockAlign = (size_t)numChannels * bytesPerSample;

    // Checked before anything is written, so a refused block leaves both the frame count and the
    // file as they were.
    if ((numFramesWritten + (juce::uint64)numSamples) * blockAlign > largestDataSize)
        return false;

    interleaved.ensureSize((size_t)numSamples * blockAlign);
    auto* bytes = static_cast<char*>(interleaved.getData());

    for (int i = 0; i < numSamples; ++i)
        for (unsigned int channel = 0; channel < numChannels; ++channel, bytes += bytesPerSample)
        {
            // The cast keeps the int's bit pattern, and the swap makes the word little-endian on
            // any host.
            const auto value =
                juce::ByteOrder::swapIfBigEndian((juce::uint32)samplesToWrite[channel][i]);
            std::memcpy(bytes, &value, bytesPerSample);
        }

    numFramesWritten += (juce::uint64)numSamples;
    return output->write(interleaved.getData(), (size_t)numSamples * blockAlign);
}

} // namespace Zor551Render
