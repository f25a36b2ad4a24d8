#include "Vst3PrivateData.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstring>

namespace
{
/** The tree that the wrapper writes: "Bypass" and, unless written by an earlier build, a
    "Program" number. */
juce::MemoryBlock written(bool bypassed, const juce::var* program)
{
    juce::ValueTree privateData("JUCEPrivateData");
    privateData.setProperty("Bypass", bypassed, nullptr);
    if (program != nullptr)
        privateData.setProperty("Program", *program, nullptr);
    juce::MemoryOutputStream stream;
    privateData.writeToStream(stream);
    return stream.getMemoryBlock();
}

/** Whether the bytes are that tree, whatever the program number's own valueSize bytes hold:
    they come last, before the tree's child count. */
bool matchesWritten(const void* data, int size, bool bypassed, const juce::var* program,
                    size_t valueSize)
{
    const auto expected = written(bypassed, program);
    const auto length = expected.getSize();
    if (size < 0 || static_cast<size_t>(size) != length)
        return false;
    const auto valueAt = length - 1 - valueSize;
    const auto* bytes = static_cast<const char*>(data);
    const auto* expectedBytes = static_cast<const char*>(expected.getData());
    return std::memcmp(bytes, expectedBytes, valueAt) == 0 &&
           std::memcmp(bytes + valueAt + valueSize, expectedBytes + valueAt + valueSize,
                       length - valueAt - valueSize) == 0;
}
} // namespace

bool isVst3PrivateDataAsWritten(const void* data, int size)
{
    const juce::var int32Program(0);
    const juce::var int64Program(juce::int64(0));
    for (const auto bypassed : {false, true})
        if (matchesWritten(data, size, bypassed, nullptr, 0) ||
            matchesWritten(data, size, bypassed, &int32Program, sizeof(juce::int32)) ||
            matchesWritten(data, size, bypassed, &int64Program, sizeof(juce::int64)))
            return true;
    return false;
}
