#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace Zor551Render
{

// Writes a WAV file of 32-bit integer PCM samples, which JUCE's WAV writer cannot make: it
// writes every 32-bit file as float. The samples come as JUCE's writers take them, one int
// per sample. The header is written first with the sizes unknown and again with the final
// sizes when the writer is destroyed. Metadata chunks are not written.
class Int32WavWriter : public juce::AudioFormatWriter
{
public:
    // Takes ownership of the stream, as JUCE's writers do.
    Int32WavWriter(juce::OutputStream* destination, double sampleRate, unsigned int numChannels);
    ~Int32WavWriter() override;

    // Fails once the data would pass the 4 GB that a WAV header can state.
    bool write(const int** samplesToWrite, int numSamples) override;

private:
    bool writeHeader();

    juce::int64 headerStart = 0;
    juce::uint64 numFramesWritten = 0;
    juce::MemoryBlock interleaved;
};

} // namespace Zor551Render
