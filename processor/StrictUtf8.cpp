#include "processor/StrictUtf8.h"

namespace StrictUtf8
{
bool isValid(const char* bytes, std::size_t length) noexcept
{
    const auto* text = reinterpret_cast<const unsigned char*>(bytes);

    for (std::size_t i = 0; i < length;)
    {
        const auto lead = text[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        // The allowed range of the second byte is what rules out the overlong forms (after
        // E0 and F0), the surrogates (after ED) and the code points above U+10FFFF (after F4).
        std::size_t numTrailing = 0;
        unsigned char secondLow = 0x80, secondHigh = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF)
        {
            numTrailing = 1;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            numTrailing = 2;
            secondLow = lead == 0xE0 ? 0xA0 : 0x80;
            secondHigh = lead == 0xED ? 0x9F : 0xBF;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            numTrailing = 3;
            secondLow = lead == 0xF0 ? 0x90 : 0x80;
            secondHigh = lead == 0xF4 ? 0x8F : 0xBF;
        }
        else
        {
            return false; // a continuation byte, an overlong lead (C0, C1) or F5 to FF
        }

        if (length - i <= numTrailing || text[i + 1] < secondLow || text[i + 1] > secondHigh)
            return false;

        for (std::size_t k = 2; k <= numTrailing; ++k)
            if ((text[i + k] & 0xC0) != 0x80)
                return false;

        i += numTrailing + 1;
    }

    return true;
}
} // namespace StrictUtf8
