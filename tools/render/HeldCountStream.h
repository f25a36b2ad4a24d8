#pragma once

#include "tools/render/PcmDataLayout.h"

#include <memory>

namespace Zor551Render
{

// A WAV or AIFF file as JUCE's readers should see it: the count of every metadata list (cue
// points, markers, comments) reads as the entries that its chunk holds, every other byte as it
// is.
//
// JUCE's AIFF reader reads as many markers and comments as the count claims, past the chunk's
// end into the audio data: 65,535 comments of up to 64 KB each, gigabytes of text, from a
// 2-byte chunk. And its readers keep a claimed count in the metadata, which its writers then
// fill with empty entries: 400 MB for a 'cue ' chunk of 4 bytes.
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

    std::unique_ptr<juce::InputStream> source;
    std::vector<Replacement> replacements;
};

} // namespace Zor551Render
