#include "tools/render/PcmDataReader.h"

#include <cstring>

namespace Zor551Render
{

PcmDataReader::PcmDataReader(juce::InputStream* stream, const juce::AudioFormatReader& header,
                             const PcmDataLayout& dataLayout)
    : juce::AudioFormatReader(stream, header.getFormatName()), layout(dataLayout),
      bytesPerSample(((int)header.bitsPerSample + 7) / 8),
      bytesPerFrame(bytesPerSample * (int)header.numChannels)
{
    sampleRate = header.sampleRate;
    numChannels = header.numChannels;
    usesFloatingPointData = header.usesFloatingPointData;
    metadataValues = header.metadataValues;
    bitsPerSample = (unsigned int)(8 * bytesPerSample);
    lengthInSamples = layout.dataBytes / bytesPerFrame;

    if (layout.declaredFrames >= 0)
        lengthInSamples = juce::jmin(lengthInSamples, layout.declaredFrames);
}

juce::int64 PcmDataReader::countFramesPresent() const
{
    const auto bytesPresent = input->getTotalLength() - layout.dataStart;
    return juce::jlimit((juce::int64)0, lengthInSamples, bytesPresent / bytesPerFrame);
}

bool PcmDataReader::readSamples(int* const* destSamples, int numDestChannels,
                                int startOffsetInDestBuffer, juce::int64 startSampleInFile,
                                int numSamples)
{
    clearSamplesBeyondAvailableLength(destSamples, numDestChannels, startOffsetInDestBuffer,
                                      startSampleInFile, numSamples, lengthInSamples);

    if (numSamples <= 0)
        return true;

    if (!input->setPosition(layout.dataStart + startSampleInFile * bytesPerFrame))
        return false;

    // Whole frames at a time; what the file lacks reads as silence, as in JUCE's readers.
    unsigned char frames[480 * 2 * 4];
    const int framesPerRead = (int)sizeof(frames) / bytesPerFrame;

    while (numSamples > 0)
    {
        const int numThisTime = juce::jmin(framesPerRead, numSamples);
        const int wanted = numThisTime * bytesPerFrame;
        const int bytesRead = juce::jmax(0, input->read(frames, wanted));
        std::memset(frames + bytesRead, 0, (size_t)(wanted - bytesRead));

        decode(frames, numThisTime, destSamples, numDestChannels, startOffsetInDestBuffer);
        startOffsetInDestBuffer += numThisTime;
        numSamples -= numThisTime;
    }

    return true;
}

void PcmDataReader::decode(const unsigned char* frames, int numFrames, int* const* destSamples,
                           int numDestChannels, int destOffset) const noexcept
{
    const bool flipSign = layout.singleBytesUnsigned && bytesPerSample == 1;

    for (int frame = 0; frame < numFrames; ++frame)
    {
        for (int channel = 0; channel < numDestChannels; ++channel)
        {
            if (destSamples[channel] == nullptr)
                continue;

            const auto* sample = frames + frame * bytesPerFrame + channel * bytesPerSample;
            juce::uint32 value = 0;

            // Most significant byte first, into the top of the 32 bits.
            for (int byte = 0; byte < bytesPerSample; ++byte)
            {
                const int index = layout.littleEndian ? bytesPerSample - 1 - byte : byte;
                value |= (juce::uint32)sample[index] << (24 - 8 * byte);
            }

            if (flipSign)
                value ^= 0x80000000u;

            destSamples[channel][destOffset + frame] = (int)value;
        }
    }
}

} // namespace Zor551Render
