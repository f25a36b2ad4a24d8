#pragma once

// The streaming copy shared by levels 1 and 3, compiled by each for its own instruction set
// (needs ByteMoves.h first). Internal linkage, as ByteMoves.h.

#include "vector/CacheSize.h"

namespace
{
/** Copies count bytes to a 16-byte aligned d with non-temporal stores, reading each next
    256 KiB of the source ahead one byte per touchStride; the last 0-15 bytes go to
    smallCopy after the store fence. */
template <int touchStride, typename SmallCopy>
inline void streamCopy(const Byte* s, Byte* d, int count, SmallCopy smallCopy)
{
    constexpr int window = 0x40000;
    for (; count >= window; count -= window, s += window, d += window)
    {
        for (int offset = 0; offset < window; offset += touchStride)
            touch(s + offset);
        for (int offset = 0; offset < window; offset += 16)
            streamStore16(d + offset, loadUnaligned16(s + offset));
    }
    if (count == 0)
    {
        _mm_sfence();
        return;
    }
    for (int offset = count - touchStride; offset >= 0; offset -= touchStride)
        touch(s + offset);
    for (; count >= 16; count -= 16, s += 16, d += 16)
        streamStore16(d, loadUnaligned16(s));
    _mm_sfence();
    smallCopy(s, d, count);
}

using ByteCopy = void (*)(const Byte* s, Byte* d, int count);

/** The large copy of levels 1 and 3: cachedCopy when descriptorCacheSize is unknown or count is
    below half of it, else streamCopy finished by smallCopy. */
template <int touchStride, ByteCopy cachedCopy, ByteCopy smallCopy>
void copyOrStream(const Byte* s, Byte* d, int count)
{
    const int cacheBytes = descriptorCacheSize();
    if (cacheBytes == -1 || static_cast<unsigned>(count) < (static_cast<unsigned>(cacheBytes) >> 1))
        cachedCopy(s, d, count);
    else
        streamCopy<touchStride>(s, d, count, smallCopy);
}
} // namespace
