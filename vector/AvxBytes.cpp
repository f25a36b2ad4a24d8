/*
 * Zero-fill and copy routines on 256-bit AVX registers, plus a copy through the x86 string-move
 * instruction. Counts below 256 run as fixed step sequences chosen by the bits of the count.
 * Larger counts first align the destination to 32 bytes with one overlapping store, then run
 * forward 256-byte loops or, past a size threshold, backward 64-byte blocks. Each 256-bit routine
 * clears the upper register halves before it returns.
 */
#include "vector/AvxBytes.h"

#include "vector/ByteMoves.h"
#include "vector/CacheSize.h"
#include "vector/CompiledLevel.h"
#include "vector/VecOps.h"

static_assert(vecCompiledLevel == cpuLevelAvx, "AvxBytes.cpp is compiled with exactly AVX");

namespace
{
__m256i load32(const Byte* s)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
}
__m256i loadAligned32(const Byte* s)
{
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(s));
}
void store32(Byte* d, __m256i v)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), v);
}
void storeAligned32(Byte* d, __m256i v)
{
    _mm256_store_si256(reinterpret_cast<__m256i*>(d), v);
}

// Fewer than 256 bytes, ascending by the bits of the count.
[[gnu::always_inline]] inline void zeroByBits(Byte* d, int count)
{
    const __m256i zero = _mm256_setzero_si256();
    // count must stay below 256, since no bit above 128 is tested; e.g. 200 is 128 + 64 + 8, so
    // four stores, then two, then one 8-byte store, each advancing d.
    if (count & 128)
    {
        for (int i = 0; i < 128; i += 32)
            store32(d + i, zero);
        d += 128;
    }
    if (count & 64)
    {
        store32(d, zero);
        store32(d + 32, zero);
        d += 64;
    }
    if (count & 32)
    {
        store32(d, zero);
        d += 32;
    }
    storeZeroBytesByBits<16, 8, 4, 2, 1>(d, count);
}

// Fewer than 2 * topBit bytes, ascending by the bits of the count from topBit down.
template <int topBit = 128>
[[gnu::always_inline]] inline void copyByBits(const Byte* s, Byte* d, int count)
{
    // topBit is a template constant, so copyByBits<32>, which is used where fewer than 64 bytes
    // remain, drops the 128-byte and 64-byte steps at compile time.
    if (topBit >= 128 && (count & 128))
    {
        __m256i v[4];
        for (int i = 0; i < 4; ++i)
            v[i] = load32(s + 32 * i);
        for (int i = 0; i < 4; ++i)
            store32(d + 32 * i, v[i]);
        s += 128;
        d += 128;
    }
    if (topBit >= 64 && (count & 64))
    {
        const __m256i v0 = load32(s);
        const __m256i v1 = load32(s + 32);
        store32(d, v0);
        store32(d + 32, v1);
        s += 64;
        d += 64;
    }
    if (count & 32)
    {
        store32(d, load32(s));
        s += 32;
        d += 32;
    }
    moveBytesByBits<16, 8, 4, 2, 1>(s, d, count);
}

// From the end toward the start in 64-byte blocks, after a 64-byte move that ends at the last
// byte takes the part that is not a multiple of 64. d is 32-byte aligned.
template <bool alignedSource> void copyBackward(const Byte* s, Byte* d, int count)
{
    // Needs count of at least 64. E.g. with count 1000, rest is 40: the two moves cover bytes 936
    // to 999, then the blocks cover 0 to 959.
    if (const int rest = count % 64; rest != 0)
    {
        const __m256i upper = load32(s + count - 32);
        store32(d + count - 32, upper);
        const __m256i lower = load32(s + count - 64);
        store32(d + count - 64, lower);
        count -= rest;
    }
    // Offsets are multiples of 64 from the 32-byte aligned d, so the 16-byte aligned stores never
    // fault.
    for (int offset = count - 64; offset >= 0; offset -= 64)
        for (int i = 0; i < 64; i += 16)
            storeAligned16(d + offset + i, alignedSource ? loadAligned16(s + offset + i)
                                                         : loadUnaligned16(s + offset + i));
}

void zeroBackward(Byte* d, int count)
{
    const __m256i zero = _mm256_setzero_si256();
    if (const int rest = count % 64; rest != 0)
    {
        store32(d + count - 32, zero);
        store32(d + count - 64, zero);
        count -= rest;
    }
    const __m128i zero16 = _mm_setzero_si128();
    for (int offset = count - 64; offset >= 0; offset -= 64)
        for (int i = 0; i < 64; i += 16)
            storeAligned16(d + offset + i, zero16);
}

bool directionFlagSet()
{
    std::uint64_t flags;
    // rsp drops 128 bytes before pushfq so that the push does not overwrite the System V red zone
    // below rsp.
    asm volatile("lea -128(%%rsp), %%rsp\n\t"
                 "pushfq\n\t"
                 "popq %0\n\t"
                 "lea 128(%%rsp), %%rsp"
                 : "=r"(flags)
                 :
                 : "memory");
    // Bit 10 of RFLAGS is the direction flag.
    return (flags & (1u << 10)) != 0;
}

// rep movs copies units elements from rsi to rdi and advances both; the reference operands carry
// the advanced pointers back, so the next call continues from there.
template <typename Unit> void stringMove(const Byte*& s, Byte*& d, std::size_t units)
{
    if constexpr (sizeof(Unit) == 4)
        asm volatile("rep movsl" : "+S"(s), "+D"(d), "+c"(units) : : "memory");
    else if constexpr (sizeof(Unit) == 2)
        asm volatile("rep movsw" : "+S"(s), "+D"(d), "+c"(units) : : "memory");
    else
        asm volatile("rep movsb" : "+S"(s), "+D"(d), "+c"(units) : : "memory");
}
} // namespace

void zeroBytesAvx(void* dst, int bytes) noexcept
{
    auto* d = static_cast<Byte*>(dst);
    int count = bytes;
    if (count < 256)
    {
        zeroByBits(d, count);
        _mm256_zeroupper();
        return;
    }
    // One unaligned store covers the head. E.g. a misalignment of 20 advances d by 12, and the
    // bytes beyond the boundary are stored again later.
    if (const int misalignment = static_cast<int>(addressOf(d) & 31); misalignment != 0)
    {
        store32(d, _mm256_setzero_si256());
        d += 32 - misalignment;
        count -= 32 - misalignment;
    }
    if (count < 0x8000)
    {
        const __m256i zero = _mm256_setzero_si256();
        for (; count >= 256; count -= 256, d += 256)
            for (int i = 224; i >= 0; i -= 32)
                storeAligned32(d + i, zero);
        zeroByBits(d, count);
    }
    else
        zeroBackward(d, count);
    _mm256_zeroupper();
}

void zeroBytesLarge(void* dst, int bytes) noexcept
{
    int cacheBytes = 0;
    // An unknown or non-positive cache size, or a count that fits within it, falls back to
    // ordinary stores.
    if (largestCacheSize(&cacheBytes) != vecOk || cacheBytes <= 0 || bytes <= cacheBytes)
    {
        zeroBytesAvx(dst, bytes);
        return;
    }
    auto* d = static_cast<Byte*>(dst);
    int count = bytes;
    const __m256i zero = _mm256_setzero_si256();
    // Two unaligned stores zero up to 64 bytes, which covers any head of at most 63, so the
    // streaming stores start 64-byte aligned, as they need 32-byte alignment.
    if (const int head = static_cast<int>((64 - (addressOf(d) & 63)) & 63); head != 0)
    {
        store32(d, zero);
        store32(d + 32, zero);
        d += head;
        count -= head;
    }
    for (; count >= 64; count -= 64, d += 64)
    {
        _mm256_stream_si256(reinterpret_cast<__m256i*>(d), zero);
        _mm256_stream_si256(reinterpret_cast<__m256i*>(d + 32), zero);
    }
    if (count & 32)
    {
        _mm256_stream_si256(reinterpret_cast<__m256i*>(d), zero);
        d += 32;
    }
    if (count & 16)
    {
        streamStore16(d, _mm_setzero_si128());
        d += 16;
    }
    storeZeroBytesByBits<8, 4, 2, 1>(d, count);
    // Streaming stores are weakly ordered; the fence orders them before any later store.
    _mm_sfence();
    _mm256_zeroupper();
}

void copyBytesAvx(const void* src, void* dst, int bytes) noexcept
{
    const auto* s = static_cast<const Byte*>(src);
    auto* d = static_cast<Byte*>(dst);
    int count = bytes;
    if (count < 256)
    {
        copyByBits(s, d, count);
        _mm256_zeroupper();
        return;
    }
    if (const int misalignment = static_cast<int>(addressOf(d) & 31); misalignment != 0)
    {
        store32(d, load32(s));
        s += 32 - misalignment;
        d += 32 - misalignment;
        count -= 32 - misalignment;
    }
    // Routes by source alignment: 32-byte aligned loads, unaligned 32-byte loads from a 16-byte
    // aligned source, or 16-byte loads otherwise; from 0x4000 bytes, every source takes
    // copyBackward instead.
    if ((addressOf(s) & 31) == 0)
    {
        if (count >= 0x4000)
            copyBackward<true>(s, d, count);
        else
        {
            for (; count >= 256; count -= 256, s += 256, d += 256)
                for (int i = 224; i >= 0; i -= 32)
                    storeAligned32(d + i, loadAligned32(s + i));
            copyByBits(s, d, count);
        }
    }
    else if (count >= 0x4000)
        copyBackward<false>(s, d, count);
    else if ((addressOf(s) & 15) == 0)
    {
        for (; count >= 256; count -= 256, s += 256, d += 256)
            for (int i = 0; i < 256; i += 32)
                storeAligned32(d + i, load32(s + i));
        copyByBits(s, d, count);
    }
    else
    {
        for (; count >= 64; count -= 64, s += 64, d += 64)
            for (int i = 0; i < 64; i += 16)
                storeAligned16(d + i, loadUnaligned16(s + i));
        copyByBits<32>(s, d, count);
    }
    _mm256_zeroupper();
}

void copyBytesStringMove(const void* src, void* dst, int bytes) noexcept
{
    // The flag is read before cld so that std can restore it at the end; while it is clear, rep
    // movs runs upward.
    const bool directionWasSet = directionFlagSet();
    asm volatile("cld" ::: "memory");
    const auto* s = static_cast<const Byte*>(src);
    auto* d = static_cast<Byte*>(dst);
    std::size_t count = static_cast<std::size_t>(bytes);
    // Pointers that agree mod 4 align d with at most one byte and one word. E.g. both ending in 1
    // with 11 bytes gives one byte, one word and two dwords, with no tail.
    if (((addressOf(s) ^ addressOf(d)) & 3) == 0)
    {
        if ((addressOf(d) & 1) != 0)
        {
            stringMove<Byte>(s, d, 1);
            --count;
        }
        if (count >= 2 && (addressOf(d) & 3) == 2)
        {
            stringMove<std::uint16_t>(s, d, 1);
            count -= 2;
        }
        stringMove<std::uint32_t>(s, d, count / 4);
        if (count & 2)
            stringMove<std::uint16_t>(s, d, 1);
        if (count & 1)
            stringMove<Byte>(s, d, 1);
    }
    else if (((addressOf(s) ^ addressOf(d)) & 1) == 0)
    {
        if ((addressOf(d) & 1) != 0)
        {
            stringMove<Byte>(s, d, 1);
            --count;
        }
        stringMove<std::uint16_t>(s, d, count / 2);
        if (count & 1)
            stringMove<Byte>(s, d, 1);
    }
    else
        stringMove<Byte>(s, d, count);
    if (directionWasSet)
        asm volatile("std" ::: "memory");
}
