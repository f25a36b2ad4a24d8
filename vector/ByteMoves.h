#pragma once

// Fixed-size byte moves and stores for the byte routines of levels 1 to 5. Internal linkage:
// each level's source compiles its own copy for its own instruction set, and no copy can stand
// in for another at link time.
// The step helpers are always inlined so that each routine keeps the branch layout and
// unrolling it has when its steps are written out in place.

#include <cstdint>
#include <cstring>
#include <utility>
#include <immintrin.h>

namespace
{
using Byte = unsigned char;

inline std::uintptr_t addressOf(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}

/** One load of size bytes from s, then one store to d; any alignment. */
template <int size> inline void moveBytes(const Byte* s, Byte* d)
{
    Byte value[size];
    std::memcpy(value, s, size);
    std::memcpy(d, value, size);
}

template <int size> inline void storeZeroBytes(Byte* d)
{
    std::memset(d, 0, size);
}

/** size bytes when that bit of count is set; both pointers then advance past them. */
template <int size>
[[gnu::always_inline]] inline void moveBytesIfBit(const Byte*& s, Byte*& d, int count)
{
    if (count & size)
    {
        moveBytes<size>(s, d);
        s += size;
        d += size;
    }
}

/** moveBytesIfBit for each size in the order given, e.g. moveBytesByBits<8, 4, 2, 1>. */
template <int... sizes>
[[gnu::always_inline]] inline void moveBytesByBits(const Byte*& s, Byte*& d, int count)
{
    (moveBytesIfBit<sizes>(s, d, count), ...);
}

template <int size> [[gnu::always_inline]] inline void storeZeroBytesIfBit(Byte*& d, int count)
{
    if (count & size)
    {
        storeZeroBytes<size>(d);
        d += size;
    }
}

/** storeZeroBytesIfBit for each size in the order given. */
template <int... sizes> [[gnu::always_inline]] inline void storeZeroBytesByBits(Byte*& d, int count)
{
    (storeZeroBytesIfBit<sizes>(d, count), ...);
}

/** The tail of levels 2 and 3, fewer than 16 bytes: 8, then 4 by the bits of count, then the
    last 0-3 bytes singly from the last to the first. */
inline void tailCopy(const Byte* s, Byte* d, int count)
{
    moveBytesByBits<8, 4>(s, d, count);
    for (int i = (count & 3) - 1; i >= 0; --i)
        d[i] = s[i];
}

/** Reads one byte so that its cache line is on its way before the copy reaches it. */
inline void touch(const Byte* s)
{
    static_cast<void>(*static_cast<const volatile Byte*>(s));
}

inline __m128i loadAligned16(const Byte* s)
{
    return _mm_load_si128(reinterpret_cast<const __m128i*>(s));
}
inline __m128i loadUnaligned16(const Byte* s)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
}
/** A 16-byte block read as two 64-bit halves. */
inline __m128i loadHalves16(const Byte* s)
{
    // The low half is read as the member of a packed struct: the block may be at any address.
    struct [[gnu::packed]] AnyAlignedDouble
    {
        double value;
    };
    const auto* q = reinterpret_cast<const double*>(s);
    const auto low = reinterpret_cast<const AnyAlignedDouble*>(s)->value;
    return _mm_castpd_si128(_mm_loadh_pd(_mm_set_sd(low), q + 1));
}
inline void storeAligned16(Byte* d, __m128i v)
{
    _mm_store_si128(reinterpret_cast<__m128i*>(d), v);
}
inline void storeUnaligned16(Byte* d, __m128i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), v);
}
inline void streamStore16(Byte* d, __m128i v)
{
    _mm_stream_si128(reinterpret_cast<__m128i*>(d), v);
}

/** Brings d to its next 16-byte boundary: the first 16 bytes as one unaligned move, then both
    pointers advance, and the count drops, by 16 - (d mod 16). d is not 16-byte aligned. */
[[gnu::always_inline]] inline void alignDestination16(const Byte*& s, Byte*& d, int& count)
{
    storeUnaligned16(d, loadUnaligned16(s));
    const int advance = 16 - static_cast<int>(addressOf(d) & 15);
    s += advance;
    d += advance;
    count -= advance;
}

/** blocks 16-byte blocks from s to the 16-byte aligned d, every load before the first store.
    The pack spells the blocks out, so each caller gets them unrolled as written. */
template <__m128i (*load)(const Byte*), std::size_t... block>
[[gnu::always_inline]] inline void moveBlocks16(const Byte* s, Byte* d,
                                                std::index_sequence<block...>)
{
    const __m128i v[] = {load(s + 16 * block)...};
    (storeAligned16(d + 16 * block, v[block]), ...);
}

template <int blocks, __m128i (*load)(const Byte*)>
[[gnu::always_inline]] inline void moveBlocks16(const Byte* s, Byte* d)
{
    moveBlocks16<load>(s, d, std::make_index_sequence<blocks>());
}
} // namespace
