// Level 1 (cpuLevelSse2): SSE2 kernels, 16-byte aligned stores.

#include "vector/ByteMoves.h"
#include "vector/CacheSize.h"
#include "vector/CompiledLevel.h"
#include "vector/SseArithmetic.h"
#include "vector/SseBytes.h"
#include "vector/SseStreamCopy.h"
#include "vector/VecLevel.h"

static_assert(vecCompiledLevel == cpuLevelSse2, "Level1.cpp is compiled with exactly SSE2");

namespace
{
constexpr SseThresholds level1{false, 8192, 5461, 16384};

// Fewer than 64 bytes: 4-byte moves whose stores land on 4-byte aligned addresses, with
// single unaligned moves for the ends.
void smallCopy(const Byte* s, Byte* d, int count)
{
    if (count < 4)
    {
        for (int i = count - 1; i >= 0; --i)
            d[i] = s[i];
        return;
    }
    moveBytes<4>(s + count - 4, d + count - 4);
    const int top = count - static_cast<int>((addressOf(d) + count) & 3);
    int offset = top - 4;
    for (; offset >= 0; offset -= 4)
        moveBytes<4>(s + offset, d + offset);
    if (offset + 4 > 0)
        moveBytes<4>(s, d);
}

// Both pointers 16-byte aligned: 64-byte passes, then up to three 16-byte moves.
void alignedPasses(const Byte* s, Byte* d, int count)
{
    for (; count >= 64; count -= 64, s += 64, d += 64)
        moveBlocks16<4, loadAligned16>(s, d);
    for (; count >= 16; count -= 16, s += 16, d += 16)
        moveBlocks16<1, loadAligned16>(s, d);
    smallCopy(s, d, count);
}

// A 16-byte block of a source that is not 16-byte aligned.
__m128i gather16(const Byte* s)
{
    if ((addressOf(s) & 7) == 4)
    {
        std::uint32_t words[4];
        std::memcpy(words, s, 16);
        return _mm_setr_epi32(static_cast<int>(words[0]), static_cast<int>(words[1]),
                              static_cast<int>(words[2]), static_cast<int>(words[3]));
    }
    return loadHalves16(s);
}

// Destination aligned, source gathered from 32- or 64-bit loads.
void gatherPasses(const Byte* s, Byte* d, int count)
{
    for (; count >= 64; count -= 64, s += 64, d += 64)
        moveBlocks16<4, gather16>(s, d);
    smallCopy(s, d, count);
}

void passesBySource(const Byte* s, Byte* d, int count)
{
    if ((addressOf(s) & 15) == 0)
        alignedPasses(s, d, count);
    else
        gatherPasses(s, d, count);
}

void largeCopy(const Byte* s, Byte* d, int count)
{
    copyOrStream<32, passesBySource, smallCopy>(s, d, count);
}
} // namespace

ZOR551_SSE_ARITHMETIC_KERNELS(cpuLevelSse2, level1)

template <> void VecKernels<cpuLevelSse2>::copyBytes(const void* src, void* dst, int bytes) noexcept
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
        else if (count > 0x20000)
            largeCopy(s, d, count);
        else
            gatherPasses(s, d, count);
        return;
    }
    if (count > 0x20000)
        largeCopy(s, d, count);
    else
        passesBySource(s, d, count);
}

template <> void VecKernels<cpuLevelSse2>::zeroBytes(void* dst, int bytes) noexcept
{
    zeroBytesSse2(dst, bytes);
}
