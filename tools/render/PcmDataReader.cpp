/*
 * Reads sample frames directly from the byte range that a PcmDataLayout located. The reader's
 * rate, channels, depth and encoding come from that layout's format, or from another reader of the
 * file when the layout has none. readSamples seeks to the first requested frame and reads blocks
 * of whole frames into a stack buffer. It zero-fills whatever the stream lacks and passes each
 * block to decode, which picks a JUCE AudioData converter by container size, byte order and
 * unsigned bytes. The length is the data chunk's bytes in whole frames, capped by an AIFF file's
 * declared frame count.
 */
#include "tools/render/PcmDataReader.h"

#include <cstring>

namespace Zor551Render
{

PcmDataReader::PcmDataReader(juce::InputStream* stream, const juce::AudioFormatReader& header,
                             const PcmDataLayout& dataLayout)
    : juce::AudioFormatReader(stream, header.getFormatName()), layout(dataLayout)
{
    // The header reader's values are used only when the layout read no format chunk.
    const auto format = layout.sampleFormat.value_or(
        PcmSampleFormat{(int)header.numChannels, header.sampleRate, (int)header.bitsPerSample,
                        header.usesFloatingPointData});
    sampleRate = format.sampleRate;
    numChannels = (unsigned int)format.numChannels;
    usesFloatingPointData = format.floatingPoint;
    metadataValues = header.metadataValues;
    // The container size rounds up: 12 bits take 2 bytes, 20 bits take 3.
    bytesPerSample = (format.bitsPerSample + 7) / 8;
    // A depth above 32 or below 1 keeps its own value as bitsPerSample (for example 40), while 20
    // is reported as 24.
    bytesPerFrame = bytesPerSample * format.numChannels;
    // Depths that no whole number of bytes holds are reported as they are, so that they can
    // be refused.
    bitsPerSample = (unsigned int)(format.bitsPerSample > 0 && format.bitsPerSample <= 32
                                       ? 8 * bytesPerSample
                                       : format.bitsPerSample);
    // A remainder smaller than a frame is dropped: 1000 data bytes of stereo 24-bit (6-byte
    // frames) give 166 frames.
    lengthInSamples = bytesPerFrame > 0 ? layout.dataBytes / bytesPerFrame : 0;

    // An AIFF file's COMM count can only shorten the length; a data chunk shorter than the count
    // still limits it.
    if (layout.declaredFrames >= 0)
        lengthInSamples = juce::jmin(lengthInSamples, layout.declaredFrames);
}

juce::int64 PcmDataReader::countFramesPresent() const
{
    const auto bytesPresent = input->getTotalLength() - layout.dataStart;
    // A file cut off before dataStart gives 0, and extra bytes beyond the data chunk never raise
    // the count above lengthInSamples.
    return juce::jlimit((juce::int64)0, lengthInSamples, bytesPresent / bytesPerFrame);
}

bool PcmDataReader::readSamples(int* const* destSamples, int numDestChannels,
                                int startOffsetInDestBuffer, juce::int64 startSampleInFile,
                                int numSamples)
{
    // This clears the destination past lengthInSamples and shortens numSamples to the frames that
    // exist, so a request wholly past the end returns at the next check.
    clearSamplesBeyondAvailableLength(destSamples, numDestChannels, startOffsetInDestBuffer,
                                      startSampleInFile, numSamples, lengthInSamples);

    if (numSamples <= 0)
        return true;

    // A failed seek fails the whole read without filling the destination.
    if (!input->setPosition(layout.dataStart + startSampleInFile * bytesPerFrame))
        return false;

    // Whole frames at a time; what the file lacks reads as silence, as in JUCE's readers.
    unsigned char frames[480 * 2 * 4];
    // The buffer holds 3840 bytes, so 6-byte frames are read 640 at a time.
    const int framesPerRead = (int)sizeof(frames) / bytesPerFrame;

    while (numSamples > 0)
    {
        const int numThisTime = juce::jmin(framesPerRead, numSamples);
        const int wanted = numThisTime * bytesPerFrame;
        // A negative result from read is treated as nothing read, so the whole block becomes
        // silence.
        const int bytesRead = juce::jmax(0, input->read(frames, wanted));
        std::memset(frames + bytesRead, 0, (size_t)(wanted - bytesRead));

        decode(frames, numThisTime, destSamples, numDestChannels, startOffsetInDestBuffer);
        startOffsetInDestBuffer += numThisTime;
        numSamples -= numThisTime;
    }

    return true;
}

namespace
{
// Converts whole frames of one sample layout with JUCE's sample converters, as JUCE's own
// readers do: integers left-justified in 32 bits, a float sample's 32 bits as they are. A
// channel that the file lacks reads as silence.
template <class Source, class Endianness>
void convert(const unsigned char* frames, int numFrames, int numChannels, int* const* destSamples,
             int numDestChannels, int destOffset) noexcept
{
    using Data = juce::AudioData;
    using Dest =
        Data::Pointer<Data::Int32, Data::NativeEndian, Data::NonInterleaved, Data::NonConst>;
    using From = Data::Pointer<Source, Endianness, Data::Interleaved, Data::Const>;

    for (int channel = 0; channel < numDestChannels; ++channel)
    {
        // A null destination channel is skipped, since the caller asked for no samples there.
        if (destSamples[channel] == nullptr)
            continue;

        Dest dest(destSamples[channel] + destOffset);
        // Channel n starts n samples into the first frame and steps a whole frame per sample.
        if (channel < numChannels)
            dest.convertSamples(From(frames + channel * From::getBytesPerSample(), numChannels),
                                numFrames);
        else
            dest.clearSamples(numFrames);
    }
}

using Converter = void (*)(const unsigned char*, int, int, int* const*, int, int) noexcept;

/** The converter for samples of this many bytes in this byte order. */
template <class Endianness> Converter converterFor(int bytesPerSample, bool unsignedBytes) noexcept
{
    using Data = juce::AudioData;
    // Four-byte containers, both integer and float, take the Int32 path, so float bits reach the
    // destination unchanged.
    switch (bytesPerSample)
    {
    case 1:
        // Only WAV sets singleBytesUnsigned, so 8-bit AIFF is read as signed.
        return unsignedBytes ? convert<Data::UInt8, Endianness> : convert<Data::Int8, Endianness>;
    case 2:
        return convert<Data::Int16, Endianness>;
    case 3:
        return convert<Data::Int24, Endianness>;
    default:
        return convert<Data::Int32, Endianness>;
    }
}
} // namespace

void PcmDataReader::decode(const unsigned char* frames, int numFrames, int* const* destSamples,
                           int numDestChannels, int destOffset) const noexcept
{
    // The layout never changes after construction, so each block picks the same converter.
    const auto converter =
        layout.littleEndian
            ? converterFor<juce::AudioData::LittleEndian>(bytesPerSample,
                                                          layout.singleBytesUnsigned)
            : converterFor<juce::AudioData::BigEndian>(bytesPerSample, layout.singleBytesUnsigned);
    converter(frames, numFrames, (int)numChannels, destSamples, numDestChannels, destOffset);
}

} // namespace Zor551Render
