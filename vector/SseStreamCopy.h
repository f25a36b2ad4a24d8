#pragma once

// The streaming copy shared by levels 1 and 3, included after the level's instruction set is
// selected (needs ByteMoves.h first).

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
} // namespace
