#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

/**
    The envelope that carries the settings text to hosts: the magic number 0x21324356 and the
    text length L as little-endian 32-bit words, the L bytes of UTF-8 text, then a zero byte.
*/
namespace StateBlock
{
constexpr std::uint32_t magic = 0x21324356;

/** The longest text that read() accepts, in bytes. The settings text written here is about
    130 bytes; anything much longer did not come from this plug-in, and refusing it before
    any parsing keeps a damaged or crafted block cheap to reject. */
constexpr std::size_t maxTextLength = 4096;

/** Replaces everything in dest with the envelope around text. */
void write(const juce::String& text, juce::MemoryBlock& dest);

/** The text inside a block, or an empty string when the block is not such an envelope:
    shorter than the header, another magic number, a length beyond the block or beyond
    maxTextLength, a zero byte inside the text or text that is not strict UTF-8. Zero bytes
    at the end of the text are padding and are left out; only the header and the text's
    bytes are read. */
juce::String read(const void* data, int sizeInBytes);
} // namespace StateBlock
