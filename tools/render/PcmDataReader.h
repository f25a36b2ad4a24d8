#pragma once

#include "tools/render/PcmDataLayout.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace Zor551Render
{

// Reads the samples of a WAV or AIFF file from where PcmDataLayout found them, as JUCE's
// readers hold samples: integers left-justified in 32 bits, floats' bits for float files.
//
// Each sample fills a whole number of bytes, its container; a depth that is no multiple of 8
// (12 bits in 2 bytes, 20 in 3) keeps its sample in the container's high bits with the low
// bits zero. So every sample is read as a sample of the container's depth, which bitsPerSample
// reports; JUCE's readers read such files as if the samples were packed without gaps.
class PcmDataReader : public juce::AudioFormatReader
{
public:
    // Takes the stream over. The sample rate, channels, depth and encoding come from the layout
    // when its format chunk was read, otherwise from a reader of the same file, as do the
    // metadata; that reader may be gone afterwards.
    PcmDataReader(juce::InputStream* stream, const juce::AudioFormatReader& header,
                  const PcmDataLayout& layout);

    // The whole frames that the file holds, which may be fewer than lengthInSamples.
    juce::int64 countFramesPresent() const;

    bool readSamples(int* const* destSamples, int numDestChannels, int startOffsetInDestBuffer,
                     juce::int64 startSampleInFile, int numSamples) override;

private:
    void decode(const unsigned char* frames, int numFrames, int* const* destSamples,
                int numDestChannels, int destOffset) const noexcept;

    PcmDataLayout layout;
    int bytesPerSample = 0;
    int bytesPerFrame = 0;
};

} // namespace Zor551Render
