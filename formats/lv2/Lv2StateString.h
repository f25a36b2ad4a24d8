#pragma once

#include <cstddef>

namespace juce
{
class AudioProcessor;
}

/** Restores the state that JUCE's LV2 wrapper saves as text: the state block's size in
    decimal digits, a dot, then the block in JUCE's base64 alphabet, 6 bits a character, as
    many characters as the size needs. The text ends at its first zero byte or after `size`
    bytes. processor is the Zor551AudioProcessor that every wrapper creates.

    Returns whether the state was restored. A text of any other form (a sign or more than 10
    digits in the size, a size that the characters behind it do not match, a character
    outside the alphabet) is refused before anything is allocated, and a block that the
    processor does not take as its state is refused by it; either way every value stays as
    it was. */
bool restoreLv2StateString(juce::AudioProcessor& processor, const char* text, std::size_t size);
