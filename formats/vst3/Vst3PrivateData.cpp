#include "Vst3PrivateData.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstring>

bool isVst3PrivateDataAsWritten(const void* data, int size)
{
    // What the wrapper writes: a "JUCEPrivateData" tree whose one property is "Bypass".
    for (const auto bypassed : {false, true})
    {
        juce::ValueTree privateData("JUCEPrivateData");
        privateData.setProperty("Bypass", bypassed, nullptr);
        juce::MemoryOutputStream written;
        privateData.writeToStream(written);
        if (size >= 0 && static_cast<size_t>(size) == written.getDataSize() &&
            std::memcmp(data, written.getData(), written.getDataSize()) == 0)
            return true;
    }
    return false;
}
