// Level 2 (cpuLevelSsse3): SSE kernels; copies in 128-byte passes, reading unaligned sources
// as 8-byte halves.

#include "vector/ByteMoves.h"
#include "vector/CacheSize.h"
#include "vector/CompiledLevel.h"
#include "vector/SseArithmetic.h"
#include "vector/SseBytes.h"
#include "vector/VecLevel.h"

// The file's own kernels and the internal-linkage SSE helpers it includes are compiled for exactly
// this level.
static_assert(vecCompiledLevel == cpuLevelSsse3, "Level2.cpp is compiled with exactly SSSE3");

namespace
{
// Counts are blocks of 8 floats: mulConst streams above 16384 blocks, add above 10922, and
// in-place multiply prefetches above 32768; aligned load forms stay allowed.
constexpr SseThresholds level2{false, 16384, 10922, 32768};

// Passes of 128 bytes: eight 16-byte loads, then eight aligned stores.
template <__m128i (*load)(const Byte*)> void passesOf128(const Byte*& s, Byte*& d, int& count)
{
    // Advances s, d and count through the references, so the caller finishes the remainder of
    // fewer than 128 bytes.
    for (; count >= 128; count -= 128, s += 128, d += 128)
        moveBlocks16<8, load>(s, d);
}

// A group of blocks of 16 bytes, assembled from 8-byte halves, loads before stores.
template <int blocks> void halvesGroup(const Byte*& s, Byte*& d)
{
    moveBlocks16<blocks, loadHalves16>(s, d);
    s += 16 * blocks;
    d += 16 * blocks;
}

// Fewer than 128 bytes to an aligned destination.
void finishCopy(const Byte* s, Byte* d, int count)
{
    // The bits of count pick the groups: 100 bytes give groups of 64 and 32, then a 4-byte tail.
    if (count & 64)
        halvesGroup<4>(s, d);
    if (count & 32)
        halvesGroup<2>(s, d);
    if (count & 16)
        halvesGroup<1>(s, d);
    tailCopy(s, d, count & 15);
}

void streamCopy(const Byte* s, Byte* d, int count)
{
    for (; count >= 16; count -= 16, s += 16, d += 16)
        streamStore16(d, loadHalves16(s));
    // Orders the non-temporal stores before the tail's ordinary stores and anything that follows.
    _mm_sfence();
    tailCopy(s, d, count);
}

template <int size> void headMove(const Byte*& s, Byte*& d, int& count)
{
    moveBytes<size>(s, d);
    s += size;
    d += size;
    count -= size;
}
} // namespace

ZOR551_SSE_ARITHMETIC_KERNELS(cpuLevelSsse3, level2)

template <>
void VecKernels<cpuLevelSsse3>::copyBytes(const void* src, void* dst, int bytes) noexcept
{
    const auto* s = static_cast<const Byte*>(src);
    auto* d = static_cast<Byte*>(dst);
    int count = bytes;
    if (count < 16)
    {
        tailCopy(s, d, count);
        return;
    }
    // Moves 1, 2, 4 and 8 bytes as needed to bring d to a 16-byte boundary. d at 3 past one takes
    // 1, 4 and 8 bytes, 13 in all; at most 15 are taken, so count stays positive.
    if (addressOf(d) & 1)
        headMove<1>(s, d, count);
    if ((addressOf(d) & 3) == 2)
        headMove<2>(s, d, count);
    if ((addressOf(d) & 7) == 4)
        headMove<4>(s, d, count);
    if ((addressOf(d) & 15) == 8)
        headMove<8>(s, d, count);
    if (count >= 128)
    {
        if (count > 0x20000)
        {
            // Streaming needs more than 128 KiB and a known cache size (-1 means unknown), with
            // count above half of it.
            const int cacheBytes = descriptorCacheSize();
            if (cacheBytes != -1 && count > cacheBytes / 2)
            {
                streamCopy(s, d, count);
                return;
            }
        }
        if ((addressOf(s) & 15) == 0)
            passesOf128<loadAligned16>(s, d, count);
        else
            passesOf128<loadHalves16>(s, d, count);
    }
    finishCopy(s, d, count);
}

template <> void VecKernels<cpuLevelSsse3>::zeroBytes(void* dst, int bytes) noexcept
{
    zeroBytesSse2(dst, bytes);
}
