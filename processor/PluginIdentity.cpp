/*
 * Builds the two VST 3 class ID texts once, on first use, as function-local statics, and returns
 * pointers into their buffers, which stay valid until the module unloads.
 */
#include "processor/PluginIdentity.h"

#include <cstdio>

namespace PluginIdentity
{
namespace
{
struct ClassIdText
{
    explicit ClassIdText(bool controller) noexcept
    {
        // The three prefix characters, packed into 24 bits, print as six hexadecimal digits.
        const int prefix = ('V' << 16) | ('S' << 8) | (controller ? 'E' : 'T');
        int length =
            std::snprintf(text, sizeof(text), "%06X%08X", unsigned(prefix), unsigned(pluginCode));

        bool nameEnded = false;
        // Nine name bytes give the last 18 digits (6 + 8 + 18 = 32, plus the terminator in
        // text[33]); once the name's terminator is reached, no further name byte is read and zeros
        // are written instead.
        for (int k = 0; k <= 8; ++k)
        {
            nameEnded = nameEnded || name[k] == 0;
            auto byte = nameEnded ? 0u : unsigned(std::uint8_t(name[k]));
            if (byte >= 'A' && byte <= 'Z')
                byte += 32;
            length += std::snprintf(text + length, sizeof(text) - size_t(length), "%02X", byte);
        }
    }

    char text[33] = {};
};
} // namespace

const char* vst3ClassIdText(bool controller) noexcept
{
    static const ClassIdText processorId{false}, controllerId{true};
    return controller ? controllerId.text : processorId.text;
}
} // namespace PluginIdentity
