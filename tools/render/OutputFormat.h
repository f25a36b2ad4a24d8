#pragma once

#include "tools/render/InputFile.h"

namespace Zor551Render
{

// How the output is written: the input's format and sample encoding (integer or float) at the
// input's bit depth, or the next one up that the format's writer has; or 32-bit float in a
// format that stores it (the input's own if it can, otherwise WAV).
struct OutputFormat
{
    juce::AudioFormat* format = nullptr;
    int bitsPerSample = 0;
    bool floatingPoint = false;
    juce::StringPairArray metadata; // the input's metadata, kept when the format stays the same

    // e.g. "WAV, 48000 Hz, 16-bit, mono"
    juce::String describe(double sampleRate, int numChannels) const;

    // The sample rate that the output's header states: AIFF stores any rate, WAV and FLAC
    // whole hertz only.
    double storedRate(double sampleRate) const;

    // A writer into the stream, which it takes over; nullptr if the format cannot write this.
    // The files that JUCE's writers cannot make go to PcmFileWriter: 32-bit integer WAV and
    // AIFF, float AIFC, and AIFF at a rate in no whole hertz (without metadata chunks).
    std::unique_ptr<juce::AudioFormatWriter>
    createWriterFor(juce::OutputStream* stream, double sampleRate, unsigned int numChannels) const;
};

// "WAV", "AIFF", "FLAC".
juce::String getShortName(const juce::AudioFormat& format);

// Throws RenderError with ExitCode::badOutput when the format cannot store the input's bit
// depth and encoding (suggesting --float), or when the output's file name does not end in one of
// the chosen format's extensions.
OutputFormat chooseOutputFormat(InputFile& input, bool writeFloat, const juce::File& output);

} // namespace Zor551Render
