#include "Vst3PrivateData.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstring>
#include <optional>

namespace
{
/** What the wrapper writes: a "JUCEPrivateData" tree whose properties are "Bypass" and, unless
    written by an earlier build, "Program". */
bool matchesWritten(const void* data, int size, bool bypassed, std::optional<int> program)
{
    juce::ValueTree privateData("JUCEPrivateData");
    privateData.setProperty("Bypass", bypassed, nullptr);
    if (program)
        privateData.setProperty("Program", *program, nullptr);
    juce::MemoryOutputStream written;
    privateData.writeToStream(written);
    return size >= 0 && static_cast<size_t>(size) == written.getDataSize() &&
           std::memcmp(data, written.getData(), written.getDataSize()) == 0;
}
} // namespace

bool isVst3PrivateDataAsWritten(const void* data, int size, int numPrograms)
{
    for (const auto bypassed : {false, true})
    {
        if (matchesWritten(data, size, bypassed, std::nullopt))
            return true;
        for (int program = 0; program < numPrograms; ++program)
            if (matchesWritten(data, size, bypassed, program))
                return true;
    }
    return false;
}
