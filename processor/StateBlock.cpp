/*
 * Puts settings text in a small binary envelope and takes it back out. write lays out the magic
 * word, the length word, the text bytes and a closing zero. read checks each header field and then
 * the text, and returns an empty string on any failure.
 */
#include "processor/StateBlock.h"

#include "processor/StrictUtf8.h"

#include <cstring>

namespace StateBlock
{
namespace
{
constexpr size_t headerSize = 8;
} // namespace

void write(const juce::String& text, juce::MemoryBlock& dest)
{
    const auto utf8 = text.toUTF8();
    const auto length = text.getNumBytesAsUTF8();

    // The block holds the header, the text and one closing zero, so 130 bytes of text give a
    // 139-byte block. The length word counts only the text, not the zero.
    dest.setSize(headerSize + length + 1, false);
    auto* bytes = static_cast<char*>(dest.getData());
    const auto magicWord = juce::ByteOrder::swapIfBigEndian(magic);
    const auto lengthWord = juce::ByteOrder::swapIfBigEndian(static_cast<std::uint32_t>(length));
    std::memcpy(bytes, &magicWord, 4);
    std::memcpy(bytes + 4, &lengthWord, 4);
    std::memcpy(bytes + headerSize, utf8.getAddress(), length);
    bytes[headerSize + length] = 0;
}

juce::String read(const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes < static_cast<int>(headerSize))
        return {};

    const auto* bytes = static_cast<const char*>(data);
    // This is computed only after the size check, so the subtraction cannot wrap below zero.
    const auto available = static_cast<size_t>(sizeInBytes) - headerSize;
    const auto* text = bytes + headerSize;

    if (juce::ByteOrder::littleEndianInt(bytes) != magic)
        return {};

    auto length = static_cast<size_t>(juce::ByteOrder::littleEndianInt(bytes + 4));
    if (length > available || length > maxTextLength)
        return {};

    while (length > 0 && text[length - 1] == 0)
        --length;

    // A text made only of zeros is trimmed to length 0 and is refused here.
    if (length == 0 || std::memchr(text, 0, length) != nullptr ||
        !StrictUtf8::isValid(text, length))
        return {};

    return juce::String::fromUTF8(text, static_cast<int>(length));
}
} // namespace StateBlock
