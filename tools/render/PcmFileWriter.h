#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <memory>

namespace Zor551Render
{

// Writes integer samples of 8, 16, 24 or 32 bits or 32-bit floats, interleaved, in either byte
// order, after a header that the file's format writes: first with the sizes unknown, again with
// the final sizes when the writer is destroyed. The samples come as JUCE's writers take them,
// one int per sample: integers left-justified in 32 bits, or a float's bits. Metadata chunks
// are not written.
//
// For the files that JUCE's writers cannot make: it writes every 32-bit WAV as float, AIFF
// only with integers of up to 24 bits and at sample rates in whole hertz.
class PcmFileWriter : public juce::AudioFormatWriter
{
public:
    struct Header
    {
        bool bigEndian = false;
        bool floatingPoint = false;
        juce::uint64 largestDataBytes = 0; // what the header's size fields can state
        // Writes the header of a file whose samples take dataBytes; false when a write fails.
        std::function<bool(juce::OutputStream&, const PcmFileWriter&, juce::uint64 dataBytes)>
            write;
    };

    // Takes ownership of the stream, as JUCE's writers do.
    PcmFileWriter(juce::OutputStream* destination, const juce::String& formatName,
                  double sampleRate, unsigned int numChannels, int bitsPerSample, Header header);
    ~PcmFileWriter() override;

    // Fails once the data would pass what the header can state.
    bool write(const int** samplesToWrite, int numSamples) override;

    int getBytesPerFrame() const noexcept { return bytesPerFrame; }

private:
    Header header;
    int bytesPerSample = 0;
    int bytesPerFrame = 0;
    juce::int64 headerStart = 0;
    juce::uint64 numFramesWritten = 0;
    juce::MemoryBlock interleaved;
};

// 32-bit integer PCM in a WAV file.
std::unique_ptr<juce::AudioFormatWriter>
createInt32WavWriter(juce::OutputStream* destination, double sampleRate, unsigned int numChannels);

// Integer samples in an AIFF file, or 32-bit floats in an AIFC file, with the sample rate
// exactly as given.
std::unique_ptr<juce::AudioFormatWriter> createAiffWriter(juce::OutputStream* destination,
                                                          double sampleRate,
                                                          unsigned int numChannels,
                                                          int bitsPerSample, bool floatingPoint);

} // namespace Zor551Render
