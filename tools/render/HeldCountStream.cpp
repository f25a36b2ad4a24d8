#include "tools/render/HeldCountStream.h"

namespace Zor551Render
{

HeldCountStream::HeldCountStream(std::unique_ptr<juce::InputStream> file,
                                 const PcmDataLayout& layout)
    : source(std::move(file))
{
    for (const auto& list : layout.metadataLists)
    {
        if (list.held == list.claimed)
            continue;

        juce::MemoryOutputStream count;
        if (list.countBytes == 4)
            count.writeInt((int)list.held); // WAV: little-endian
        else
            count.writeShortBigEndian((short)list.held);
        replacements.push_back({list.countPosition, count.getMemoryBlock()});
    }
}

int HeldCountStream::read(void* destination, int maxBytesToRead)
{
    const auto start = source->getPosition();
    const int numRead = source->read(destination, maxBytesToRead);
    auto* bytes = static_cast<char*>(destination);

    for (const auto& replacement : replacements)
        for (size_t i = 0; i < replacement.bytes.getSize(); ++i)
        {
            const auto offset = replacement.position + (juce::int64)i - start;
            if (offset >= 0 && offset < numRead)
                bytes[offset] = static_cast<const char*>(replacement.bytes.getData())[i];
        }

    return numRead;
}

} // namespace Zor551Render
