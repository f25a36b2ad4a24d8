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

// The format chunk of a WAV file in the extensible format: integer PCM samples of validBits in
// containers of containerBits.
Chunk wavExtensibleFormatChunk(int numChannels, int containerBits, int validBits);

// The COMM chunk of an AIFF (compression nullptr) or AIFC file.
Chunk aiffCommonChunk(int numChannels, int numFrames, int bitsPerSample,
                      const char* compression = nullptr, double sampleRate = 48000.0);

// The rate that an AIFF file's first COMM chunk states, read from its bytes.
double readAiffSampleRate(const juce::File& file);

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

// Encodes a WAV file into a FLAC file with the `flac` program, which keeps any depth from 4 to
// 32 bits.
void encodeFlac(const juce::File& wav, const juce::File& flac);
