#pragma once

#include "TestAudio.h"

#include <optional>

// WAV and AIFF files built chunk by chunk, byte by byte: depths, encodings and layouts that
// JUCE's writers never make, and the damage that other writers do.

// One chunk: its four-letter id and body. Its size field states the body's size unless
// claimedSize says otherwise.
struct Chunk
{
    std::string id;
    juce::MemoryBlock body;
    std::optional<juce::uint32> claimedSize = std::nullopt;
};

enum class Container
{
    wav,  // RIFF WAVE: little-endian, samples of up to 8 bits unsigned
    aiff, // FORM AIFF: big-endian
    aifc  // FORM AIFC: big-endian, unless its COMM chunk names "sowt"
};

// The format chunk of a WAV file: formatTag 1 is integer PCM, 3 is IEEE float.
Chunk wavFormatChunk(int formatTag, int numChannels, int sampleRate, int bitsPerSample);

// The COMM chunk of a 48 kHz AIFF (compression nullptr) or AIFC file.
Chunk aiffCommonChunk(int numChannels, int numFrames, int bitsPerSample,
                      const char* compression = nullptr);

// The data (WAV) or SSND (AIFF) chunk: the frames in turn, each sample in (bitsPerSample + 7) / 8
// bytes taken from the top of its left-justified 32 bits.
Chunk sampleChunk(Container container, const IntegerSamples& samples, int bitsPerSample,
                  bool littleEndian);

// Writes the chunks in this order after the file's header, whose size field states their
// total unless claimedSize says otherwise.
void writeChunks(const juce::File& file, Container container, const std::vector<Chunk>& chunks,
                 std::optional<juce::uint32> claimedSize = std::nullopt);

// A 48 kHz PCM WAV file of integer samples of any depth from 1 to 32 bits.
void writePcmWav(const juce::File& file, const IntegerSamples& samples, int bitsPerSample);

// A 48 kHz AIFF file of 32-bit integer samples, a depth that JUCE reads but does not write.
void write32BitAiff(const juce::File& file, const juce::AudioBuffer<float>& samples);
