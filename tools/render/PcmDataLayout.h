#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace Zor551Render
{

// Where the samples of a WAV (RIFF or RF64) or AIFF/AIFC file lie and how their bytes are
// ordered, found by walking the file's chunks from the start to the end of the file.
//
// JUCE's readers look for the data chunk only within the size that the file's first header
// states, and its WAV reader only after the format chunk; a file that breaks either rule (a
// wrong size there is a common writer's mistake) reads as holding no samples. Walking to the
// end of the file finds the data wherever it is, unless a chunk before it claims more bytes
// than the file holds: then where the next chunk starts is unknown.
struct PcmDataLayout
{
    juce::int64 dataStart = 0; // byte offset of the first sample
    juce::int64 dataBytes = 0; // the sample bytes that the data chunk's header states
    // The frames that an AIFF file's COMM chunk states, or -1 (WAV states none).
    juce::int64 declaredFrames = -1;
    bool littleEndian = true;
    bool singleBytesUnsigned = false; // WAV stores samples of up to 8 bits unsigned
    juce::String problem;             // why no sample data was found; empty when it was

    bool found() const noexcept { return problem.isEmpty(); }
};

// The layout of a WAV or AIFF file; std::nullopt for any other file.
std::optional<PcmDataLayout> inspectPcmData(const juce::File& file);

} // namespace Zor551Render
