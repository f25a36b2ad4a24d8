/*
 * Restores processor state from an LV2 state string. decode() checks that the text is a decimal
 * byte count, a dot, then exactly as many base64 characters as that count needs, and only then
 * lets JUCE decode it. The resulting block goes to the processor's restoreState.
 */
#include "Lv2StateString.h"

#include "processor/Zor551AudioProcessor.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

namespace
{
/** JUCE's base64 alphabet (MemoryBlock::toBase64Encoding), in the order of the values. */
constexpr const char* base64Alphabet =
    ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";

/** Enough for every size the processor takes (INT_MAX has 10 digits). */
constexpr std::size_t maxSizeDigits = 10;

/** The block of a well-formed state text; none for any other text. */
std::optional<juce::MemoryBlock> decode(const char* text, std::size_t size)
{
    if (text == nullptr)
        return std::nullopt;

    const auto* zero = static_cast<const char*>(std::memchr(text, 0, size));
    // The text ends at the first NUL within size, or at size if there is none.
    const auto length = zero == nullptr ? size : static_cast<std::size_t>(zero - text);
    const auto* dot = static_cast<const char*>(std::memchr(text, '.', length));
    if (dot == nullptr)
        return std::nullopt;

    const auto numDigits = static_cast<std::size_t>(dot - text);
    if (numDigits == 0 || numDigits > maxSizeDigits)
        return std::nullopt;

    std::uint64_t blockSize = 0;
    for (const auto* digit = text; digit != dot; ++digit)
    {
        if (*digit < '0' || *digit > '9')
            return std::nullopt;
        blockSize = blockSize * 10 + std::uint64_t(*digit - '0');
    }

    const auto* characters = dot + 1;
    const auto numCharacters = length - numDigits - 1;
    // Each character holds 6 bits, so n bytes need ceil(8n / 6) characters: 3 bytes need 4
    // characters, and 1 byte needs 2.
    if (blockSize > std::uint64_t(std::numeric_limits<int>::max()) ||
        numCharacters != (blockSize * 8 + 5) / 6)
        return std::nullopt;

    for (std::size_t i = 0; i < numCharacters; ++i)
        if (std::strchr(base64Alphabet, characters[i]) == nullptr)
            return std::nullopt;

    juce::MemoryBlock block;
    block.fromBase64Encoding(juce::String(text, length));
    return block;
}
} // namespace

bool restoreLv2StateString(juce::AudioProcessor& processor, const char* text, std::size_t size)
{
    const auto block = decode(text, size);
    // The processor must be a Zor551AudioProcessor, and static_cast does not check this. The size
    // fits an int because decode refuses any count above INT_MAX.
    return block.has_value() && static_cast<Zor551AudioProcessor&>(processor).restoreState(
                                    block->getData(), static_cast<int>(block->getSize()));
}
