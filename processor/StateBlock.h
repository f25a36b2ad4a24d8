#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

/**
    The envelope that carries the settings text to hosts: the magic number 0x21324356 and the
    text length L as little-endian 32-bit words, the L bytes of UTF-8 text, then a zero byte.
*/
namespace StateBlock
{
constexpr std::uint32_t magic = 0x21324356;

/** Replaces everything in dest with the envelope around text. */
void write(const juce::String& text, juce::MemoryBlock& dest);

/** The text inside a block, or an empty string when the block is not such an envelope:
    shorter than the header, another magic number, a length beyond the block, a zero byte
    inside the text or text that is not valid UTF-8. */
juce::String read(const void* data, int sizeInBytes);
} // namespace StateBlock
