/*
 * Wraps the input file's stream and patches bytes as they are read. The constructor turns the
 * layout's metadata lists into fixed byte replacements, plus the count reads that must stop short.
 * read applies both to whatever range the caller asks for, so a patched byte reads the same
 * whether it comes in one read or several. Positioning and length pass straight to the source.
 */
#include "tools/render/HeldCountStream.h"

namespace Zor551Render
{
namespace
{

// The count's bytes that lie inside its chunk, showing the entries that the chunk holds.
juce::MemoryBlock heldCount(const MetadataListChunk& list)
{
    // The held count is written in the count's own width and byte order, then cut to the bytes
    // inside the chunk: a 2-byte count with one byte in its chunk keeps only its first, high byte.
    juce::MemoryOutputStream count;
    if (list.countBytes == 4)
        count.writeInt((int)list.held); // WAV: little-endian
    else
        count.writeShortBigEndian((short)list.held);
    return {count.getData(), (size_t)list.countBytesInChunk()};
}

} // namespace

HeldCountStream::HeldCountStream(std::unique_ptr<juce::InputStream> file,
                                 const PcmDataLayout& layout)
    : source(std::move(file))
{
    // Each cut entry gets this single byte at its recorded position; the class comment describes
    // how readers then treat the entry.
    const char unknownType = 0;

    for (const auto& list : layout.metadataLists)
    {
        for (const auto entry : list.cutEntries)
            replacements.push_back({entry, juce::MemoryBlock(&unknownType, 1)});

        // Lists with no count, or whose count already matches and lies wholly in its chunk, are
        // left alone, so sound files read unchanged.
        if (list.countBytes == 0 || (list.held == list.claimed && !list.endsInsideCount()))
            continue;

        replacements.push_back({list.countPosition, heldCount(list)});
        // Only 2-byte counts whose chunk ends inside them get their lone read shortened.
        if (list.countBytes == 2 && list.endsInsideCount())
            cutCountReads.push_back(
                {list.countPosition, list.countBytes, list.countBytesInChunk()});
    }
}

int HeldCountStream::read(void* destination, int maxBytesToRead)
{
    const auto start = source->getPosition();

    // Matches only a read of exactly the count's width at its position, then shortens it to the
    // bytes inside the chunk.
    for (const auto& count : cutCountReads)
        if (start == count.position && maxBytesToRead == count.countBytes)
            maxBytesToRead = count.bytesInChunk;

    const int numRead = source->read(destination, maxBytesToRead);
    auto* bytes = static_cast<char*>(destination);

    for (const auto& replacement : replacements)
        for (size_t i = 0; i < replacement.bytes.getSize(); ++i)
        {
            // The replacement byte's place in this read: a replacement at 100 and a read starting
            // at 98 put its first two bytes at offsets 2 and 3.
            const auto offset = replacement.position + (juce::int64)i - start;
            // Bounded by numRead, not maxBytesToRead, so a short read never gets bytes beyond what
            // was filled.
            if (offset >= 0 && offset < numRead)
                bytes[offset] = static_cast<const char*>(replacement.bytes.getData())[i];
        }

    return numRead;
}

} // namespace Zor551Render
