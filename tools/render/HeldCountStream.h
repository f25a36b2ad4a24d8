#pragma once

#include "tools/render/PcmDataLayout.h"

#include <memory>

namespace Zor551Render
{

// A WAV or AIFF file as JUCE's readers should see it: the count of every metadata list (cue
// points, sample loops, markers, comments) reads as the entries that its chunk holds, none for
// a chunk that ends inside its count; each label, note or region that does not fit in its 'LIST'
// chunk is of no type those readers know, so they pass over it, and so is the list of a 'LIST'
// chunk that runs past the end of the file. Every other byte reads as it is, and no byte outside
// a list chunk is changed: a short chunk's neighbour is the next chunk.
//
// JUCE's AIFF reader reads as many markers and comments as the count claims, past the chunk's
// end into the audio data: 65,535 comments of up to 64 KB each, gigabytes of text, from a
// 2-byte chunk; it reads the count's 2 bytes even from a shorter chunk. Its WAV reader reads a
// chunk into a zero-filled buffer at least as large as the count, so that a 3-byte 'cue ' chunk
// still has a count, of up to 16,777,215. And its readers keep a claimed count in the metadata,
// which its writers then fill with empty entries: 400 MB for a 'cue ' chunk of 4 bytes. A
// label or note smaller than its identifier makes its WAV reader read the rest of the file as
// its text.
class HeldCountStream : public juce::InputStream
{
public:
    // Takes the file's stream over.
    HeldCountStream(std::unique_ptr<juce::InputStream> file, const PcmDataLayout& layout);

    juce::int64 getTotalLength() override { return source->getTotalLength(); }
    bool isExhausted() override { return source->isExhausted(); }
    juce::int64 getPosition() override { return source->getPosition(); }
    bool setPosition(juce::int64 newPosition) override { return source->setPosition(newPosition); }
    int read(void* destination, int maxBytesToRead) override;

private:
    struct Replacement
    {
        juce::int64 position;
        juce::MemoryBlock bytes;
    };

    // A count that JUCE's AIFF reader reads on its own, in a chunk that ends inside it: that
    // read stops at the chunk's end, and the reader takes a count it cannot read whole as 0.
    struct CountRead
    {
        juce::int64 position;
        int countBytes;
        int bytesInChunk;
    };

    std::unique_ptr<juce::InputStream> source;
    std::vector<Replacement> replacements;
    std::vector<CountRead> cutCountReads;
};

} // namespace Zor551Render
