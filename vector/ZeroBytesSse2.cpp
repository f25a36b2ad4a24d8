/*
 * Zero-fills a byte range using SSE2 stores. Fewer than 16 bytes go straight to smallFill.
 * Otherwise, the bytes up to the next 16-byte boundary are cleared first. Up to 512 KiB is then
 * filled with aligned 64-byte passes. Larger fills use non-temporal streaming when the count
 * reaches descriptorCacheSize and fall back to aligned passes when it does not.
 */
#include "vector/SseBytes.h"

#include "vector/ByteMoves.h"
#include "vector/CacheSize.h"
#include "vector/CompiledLevel.h"

static_assert(vecCompiledLevel == cpuLevelSse2, "ZeroBytesSse2.cpp is compiled with exactly SSE2");

namespace
{
// Fewer than 16 bytes, from the current position; the two stores may overlap.
void smallFill(Byte* d, int count)
{
    // Two overlapping stores cover any length from 9 to 15: for 13 bytes the stores cover bytes
    // 0-7 and 5-12. Exactly 8 needs only the second store.
    if (count >= 8)
    {
        if (count > 8)
            storeZeroBytes<8>(d);
        storeZeroBytes<8>(d + count - 8);
    }
    else if (count >= 4)
    {
        if (count > 4)
            storeZeroBytes<4>(d);
        storeZeroBytes<4>(d + count - 4);
    }
    else
    {
        for (int i = 0; i < count; ++i)
            d[i] = 0;
    }
}

// Aligned 16-byte stores while 16 or more bytes are left, then the small fill.
void finishFill(Byte* d, int count)
{
    const __m128i zero = _mm_setzero_si128();
    for (; count >= 16; count -= 16, d += 16)
        storeAligned16(d, zero);
    smallFill(d, count);
}

void passesOf64(Byte* d, int count)
{
    const __m128i zero = _mm_setzero_si128();
    for (; count >= 64; count -= 64, d += 64)
    {
        storeAligned16(d, zero);
        storeAligned16(d + 16, zero);
        storeAligned16(d + 32, zero);
        storeAligned16(d + 48, zero);
    }
    finishFill(d, count);
}

void streamFill(Byte* d, int count)
{
    const __m128i zero = _mm_setzero_si128();
    for (; count >= 16; count -= 16, d += 16)
        streamStore16(d, zero);
    // The fence orders the non-temporal stores before the ordinary stores of the tail and anything
    // after the call.
    _mm_sfence();
    smallFill(d, count);
}
} // namespace

void zeroBytesSse2(void* dst, int bytes) noexcept
{
    auto* d = static_cast<Byte*>(dst);
    int count = bytes;
    if (count < 16)
    {
        smallFill(d, count);
        return;
    }
    // Example: an address ending in 3 gives misalignment 3 and head 13, so a 100-byte fill leaves
    // 87 bytes for the aligned part.
    if (const int misalignment = static_cast<int>(addressOf(d) & 15); misalignment != 0)
    {
        const int head = 16 - misalignment;
        storeZeroBytesByBits<1, 2, 4, 8>(d, head);
        count -= head;
        if (count == 0)
            return;
    }
    // Counts up to 0x80000 never query the cache size.
    if (count <= 0x80000)
    {
        passesOf64(d, count);
        return;
    }
    const int cacheBytes = descriptorCacheSize();
    // -1 means the cache size is unknown, and such fills stay on cached stores.
    if (cacheBytes == -1 || count < cacheBytes)
        passesOf64(d, count);
    else
        streamFill(d, count);
}
