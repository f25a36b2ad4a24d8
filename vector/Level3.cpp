// Level 3 (cpuLevelSse42): SSE kernels in their unaligned instruction forms; copies join
// 4-byte aligned sources with byte shifts and choose their direction by page distance.

#include "vector/ByteMoves.h"
#include "vector/CacheSize.h"
#include "vector/CompiledLevel.h"
#include "vector/SseArithmetic.h"
#include "vector/SseBytes.h"
#include "vector/SseStreamCopy.h"
#include "vector/VecLevel.h"

static_assert(vecCompiledLevel == cpuLevelSse42, "Level3.cpp is compiled with exactly SSE4.2");

namespace
{
constexpr SseThresholds level3{true, 16384, 10922, 32768};

// Fewer than 64 bytes, ascending by the bits of the count; the last 0-3 bytes descending.
void smallCopy(const Byte* s, Byte* d, int count)
{
    moveBytesByBits<32, 16>(s, d, count);
    tailCopy(s, d, count);
}

void moveAligned16(const Byte* s, Byte* d)
{
    moveBlocks16<1, loadAligned16>(s, d);
}

void forwardAligned(const Byte* s, Byte* d, int count)
{
    for (; count >= 64; count -= 64, s += 64, d += 64)
        for (int i = 0; i < 64; i += 16)
            moveAligned16(s + i, d + i);
    if (count & 32)
    {
        moveBlocks16<2, loadAligned16>(s, d);
        s += 32;
        d += 32;
    }
    if (count & 16)
    {
        moveAligned16(s, d);
        s += 16;
        d += 16;
    }
    moveBytesByBits<8, 4, 2, 1>(s, d, count);
}

// size bytes that end at s + count and d + count when that bit of count is set; the count
// drops by as much.
template <int size> void moveEndIfBit(const Byte* s, Byte* d, int& count)
{
    if (count & size)
    {
        count -= size;
        moveBytes<size>(s + count, d + count);
    }
}

void backwardAligned(const Byte* s, Byte* d, int count)
{
    moveEndIfBit<1>(s, d, count);
    moveEndIfBit<2>(s, d, count);
    moveEndIfBit<4>(s, d, count);
    moveEndIfBit<8>(s, d, count);
    if (count & 16)
    {
        count -= 16;
        moveAligned16(s + count, d + count);
    }
    if (count & 32)
    {
        count -= 32;
        moveBlocks16<2, loadAligned16>(s + count, d + count);
    }
    while (count > 0)
    {
        count -= 64;
        for (int i = 48; i >= 0; i -= 16)
            moveAligned16(s + count + i, d + count + i);
    }
}

// Both pointers 16-byte aligned: the direction follows their distance within a 4-KiB page.
void bothAligned(const Byte* s, Byte* d, int count)
{
    const int distance =
        static_cast<int>(addressOf(s) & 4095) - static_cast<int>(addressOf(d) & 4095);
    if ((distance > 0 && distance <= 160) || distance < -3936)
        forwardAligned(s, d, count);
    else
        backwardAligned(s, d, count);
}

void unalignedLoadPasses(const Byte* s, Byte* d, int count)
{
    for (; count >= 64; count -= 64, s += 64, d += 64)
        moveBlocks16<4, loadUnaligned16>(s, d);
    smallCopy(s, d, count);
}

// Source at shift bytes past a 16-byte boundary: five aligned loads give four blocks joined
// by byte shifts; the fifth block is only read, never beyond the source range.
template <int shift> void joinedPasses(const Byte*& s, Byte*& d, int& count)
{
    for (; count >= 80; count -= 64, s += 64, d += 64)
    {
        const Byte* base = s - shift;
        const __m128i b0 = loadAligned16(base);
        const __m128i b1 = loadAligned16(base + 16);
        const __m128i b2 = loadAligned16(base + 32);
        const __m128i b3 = loadAligned16(base + 48);
        const __m128i b4 = loadAligned16(base + 64);
        storeAligned16(d, _mm_alignr_epi8(b1, b0, shift));
        storeAligned16(d + 16, _mm_alignr_epi8(b2, b1, shift));
        storeAligned16(d + 32, _mm_alignr_epi8(b3, b2, shift));
        storeAligned16(d + 48, _mm_alignr_epi8(b4, b3, shift));
    }
}

// Destination aligned, source not.
void unalignedSource(const Byte* s, Byte* d, int count)
{
    const int shift = static_cast<int>(addressOf(s) & 15);
    if ((shift & 3) != 0)
    {
        unalignedLoadPasses(s, d, count);
        return;
    }
    storeAligned16(d, loadUnaligned16(s));
    s += 16;
    d += 16;
    count -= 16;
    if (shift == 4)
        joinedPasses<4>(s, d, count);
    else if (shift == 8)
        joinedPasses<8>(s, d, count);
    else
        joinedPasses<12>(s, d, count);
    unalignedLoadPasses(s, d, count);
}

void bySourceAlignment(const Byte* s, Byte* d, int count)
{
    if ((addressOf(s) & 15) == 0)
        bothAligned(s, d, count);
    else
        unalignedSource(s, d, count);
}

void largeCopy(const Byte* s, Byte* d, int count)
{
    copyOrStream<64, bySourceAlignment, smallCopy>(s, d, count);
}
} // namespace

ZOR551_SSE_ARITHMETIC_KERNELS(cpuLevelSse42, level3)

template <>
void VecKernels<cpuLevelSse42>::copyBytes(const void* src, void* dst, int bytes) noexcept
{
    const auto* s = static_cast<const Byte*>(src);
    auto* d = static_cast<Byte*>(dst);
    int count = bytes;
    if (count < 64)
    {
        smallCopy(s, d, count);
        return;
    }
    if ((addressOf(d) & 15) != 0)
    {
        alignDestination16(s, d, count);
        if (count < 64)
            smallCopy(s, d, count);
        else if ((addressOf(s) & 15) == 0)
            bothAligned(s, d, count);
        else if (count >= 0x100000)
            largeCopy(s, d, count);
        else
            unalignedSource(s, d, count);
        return;
    }
    if (count >= 0x100000)
        largeCopy(s, d, count);
    else
        bySourceAlignment(s, d, count);
}

template <> void VecKernels<cpuLevelSse42>::zeroBytes(void* dst, int bytes) noexcept
{
    zeroBytesSse2(dst, bytes);
}
