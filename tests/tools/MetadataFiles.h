#pragma once

#include "HandMadeFiles.h"

// Hand-made WAV and AIFF files with metadata chunks of every kind that JUCE's readers take,
// any of them moved to any place in the file, and a count of the list entries that a file's
// metadata gives.

// Where a chunk goes: before the audio data, after it, or last with no pad byte after an odd
// body, as some writers leave it.
enum class Place
{
    beforeAudio,
    afterAudio,
    lastWithoutPad
};

// A metadata chunk and the list entries that it holds (0 for a chunk of single values).
struct MetadataChunk
{
    Chunk chunk;
    int entries;
};

// Well-formed metadata chunks: for WAV 'cue ' (2 cue points), 'smpl' (1 loop), 'LIST' of type
// 'adtl' (2 labels), 'inst', 'bext' and 'iXML'; for AIFF and AIFC 'MARK' (2 markers), 'COMT'
// (1 comment), 'INST' and 'APPL'.
std::vector<MetadataChunk> goodMetadataChunks(Container container);

// 1 s of 16-bit mono samples at 48 kHz, among them every byte value.
IntegerSamples oneSecondOfSamples();

// A 16-bit mono file at 48 kHz of the samples: its format chunk (and an AIFC file's version
// chunk), the chunks `before`, then the audio data, with `moved` at its place.
void writeFileWithChunk(const juce::File& file, Container container, const IntegerSamples& samples,
                        const std::vector<Chunk>& before, const Chunk& moved, Place place);

// The list entries in a file's metadata as JUCE's reader gives them: the cue points, labels,
// notes, regions and sample loops of WAV; the markers and comments of AIFF (whose markers are
// also its labels, and whose 'INST' chunk always names its two loops).
juce::int64 countListEntries(const juce::File& file);
