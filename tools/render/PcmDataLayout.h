#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace Zor551Render
{

// How the samples are stored, as the format chunk that describes them states it.
struct PcmSampleFormat
{
    int numChannels = 0;
    double sampleRate = 0.0;
    int bitsPerSample = 0;
    bool floatingPoint = false;

    bool operator==(const PcmSampleFormat& other) const noexcept
    {
        return numChannels == other.numChannels && sampleRate == other.sampleRate &&
               bitsPerSample == other.bitsPerSample && floatingPoint == other.floatingPoint;
    }
};

// A list in the file's metadata that JUCE's readers hand on to its writers: a 'cue ' or 'smpl'
// (WAV), 'MARK' or 'COMT' (AIFF) chunk, whose count may claim more entries than the chunk holds
// or lie partly or wholly beyond the chunk's end, or a WAV 'LIST' chunk of type 'adtl', whose
// labels, notes and regions each state their own size, which may reach beyond the chunk.
struct MetadataListChunk
{
    juce::String id;
    juce::int64 start = 0;         // the chunk's first byte after its header, in the file
    juce::int64 size = 0;          // the chunk's bytes that the file holds
    juce::int64 countPosition = 0; // the count's first byte in the file
    int countBytes = 0; // 4 in WAV, 2 in AIFF, in the file's byte order; 0 for 'LIST' (no count)
    juce::int64 claimed = 0;
    juce::int64 held = 0; // the whole entries that fit in the chunk, up to the count
    // 'LIST': where each entry that does not fit in the chunk starts (JUCE's reader would read
    // it from beyond the chunk), or only the chunk's start (its list type) when the chunk runs
    // past the end of the file, where that reader never stops: then the whole list is cut.
    std::vector<juce::int64> cutEntries;
    bool runsPastEndOfFile = false;

    // The count's bytes that lie inside the chunk: fewer than countBytes in a chunk that ends
    // inside its count, which JUCE's readers then read from the bytes beyond the chunk.
    int countBytesInChunk() const noexcept
    {
        return (int)juce::jlimit((juce::int64)0, (juce::int64)countBytes,
                                 start + size - countPosition);
    }

    bool endsInsideCount() const noexcept { return countBytesInChunk() < countBytes; }
};

// Where the samples of a WAV (RIFF or RF64) or AIFF/AIFC file lie, how they are stored and how
// their bytes are ordered, found by walking the file's chunks from the start to the end of the
// file.
//
// JUCE's readers look for the data chunk only within the size that the file's first header
// states, and its WAV reader only after the format chunk; a file that breaks either rule (a
// wrong size there is a common writer's mistake) reads as holding no samples. Walking to the
// end of the file finds the data wherever it is, unless a chunk before it claims more bytes
// than the file holds: then where the next chunk starts is unknown.
//
// JUCE's WAV reader also takes the last format chunk of the file, even one after the data that
// describes nothing; and its AIFF reader rounds the sample rate to whole hertz. Here the
// format chunk before the data describes it (the first one after it when none comes before),
// and the AIFF rate is read as it is stored.
struct PcmDataLayout
{
    juce::int64 dataStart = 0; // byte offset of the first sample
    juce::int64 dataBytes = 0; // the sample bytes that the data chunk's header states
    // The frames that an AIFF file's COMM chunk states, or -1 (WAV states none).
    juce::int64 declaredFrames = -1;
    bool littleEndian = true;
    bool singleBytesUnsigned = false; // WAV stores samples of up to 8 bits unsigned
    std::optional<PcmSampleFormat> sampleFormat;
    std::vector<MetadataListChunk> metadataLists; // in the order of the file
    juce::String problem;                         // why no sample data was found; empty when it was
    juce::String damage; // how the chunks contradict themselves; empty when they do not

    bool found() const noexcept { return problem.isEmpty(); }
};

// The layout of a WAV or AIFF file; std::nullopt for any other file.
std::optional<PcmDataLayout> inspectPcmData(const juce::File& file);

} // namespace Zor551Render
