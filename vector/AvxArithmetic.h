#pragma once

// Arithmetic building blocks of levels 4 and 5. Internal linkage: each level's source compiles
// its own copy for its own instruction set.

#include "vector/UnalignedFloat.h"

#include <cstdint>
#include <immintrin.h>

namespace
{
struct MulOp
{
    static float one(float a, float b) { return a * b; }
    static __m128 four(__m128 a, __m128 b) { return _mm_mul_ps(a, b); }
    static __m256 eight(__m256 a, __m256 b) { return _mm256_mul_ps(a, b); }
};

struct AddOp
{
    static float one(float a, float b) { return a + b; }
    static __m128 four(__m128 a, __m128 b) { return _mm_add_ps(a, b); }
    static __m256 eight(__m256 a, __m256 b) { return _mm256_add_ps(a, b); }
};

struct SubOp // the second operand minus the first
{
    static float one(float a, float b) { return b - a; }
    static __m128 four(__m128 a, __m128 b) { return _mm_sub_ps(b, a); }
    static __m256 eight(__m256 a, __m256 b) { return _mm256_sub_ps(b, a); }
};

struct ArrayOperand
{
    const float* p;
    float at(int i) const { return loadFloat(p + i); }
    __m128 four(int i) const { return _mm_loadu_ps(p + i); }
    __m256 eight(int i) const { return _mm256_loadu_ps(p + i); }
};

/** An array whose 8-wide operands are read as two unaligned 4-element halves. */
struct HalvesOperand : ArrayOperand
{
    __m256 eight(int i) const
    {
        return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(p + i)),
                                    _mm_loadu_ps(p + i + 4), 1);
    }
};

struct ConstOperand
{
    float k;
    float at(int) const { return k; }
    __m128 four(int) const { return _mm_set1_ps(k); }
    __m256 eight(int) const { return _mm256_set1_ps(k); }
};

/** Elements before d's next boundary of `boundary` bytes; d is a multiple of 4 bytes. */
inline int headElements(const float* d, int boundary)
{
    const auto offset = static_cast<int>(reinterpret_cast<std::uintptr_t>(d) & (boundary - 1));
    return ((boundary - offset) & (boundary - 1)) / 4;
}

inline bool aligned4(const float* d)
{
    return (reinterpret_cast<std::uintptr_t>(d) & 3) == 0;
}

template <class Op, class A, class B>
inline void singles(const A& a, const B& b, float* d, int from, int to)
{
    for (int i = from; i < to; ++i)
        storeFloat(d + i, Op::one(a.at(i), b.at(i)));
}

/** Groups of four as 4-wide operations while four or more are left, then singles. */
template <class Op, class A, class B>
inline void quadsThenSingles(const A& a, const B& b, float* d, int from, int to)
{
    int i = from;
    if (to - from >= 4)
        for (; i + 4 <= to; i += 4)
            _mm_storeu_ps(d + i, Op::four(a.four(i), b.four(i)));
    singles<Op>(a, b, d, i, to);
}

/** Blocks of 16 elements as two 8-wide operations, loads before stores. */
template <class Op, class A, class B>
inline void blocksOf16(const A& a, const B& b, float* d, int from, int end)
{
    for (int i = from; i < end; i += 16)
    {
        const __m256 a0 = a.eight(i);
        const __m256 a1 = a.eight(i + 8);
        const __m256 b0 = b.eight(i);
        const __m256 b1 = b.eight(i + 8);
        _mm256_storeu_ps(d + i, Op::eight(a0, b0));
        _mm256_storeu_ps(d + i + 8, Op::eight(a1, b1));
    }
}

/** Blocks of 8 elements as two 4-wide operations, loads before stores. */
template <class Op, class A, class B>
inline void blocksOf8(const A& a, const B& b, float* d, int from, int end)
{
    for (int i = from; i < end; i += 8)
    {
        const __m128 a0 = a.four(i);
        const __m128 a1 = a.four(i + 4);
        const __m128 b0 = b.four(i);
        const __m128 b1 = b.four(i + 4);
        _mm_storeu_ps(d + i, Op::four(a0, b0));
        _mm_storeu_ps(d + i + 4, Op::four(a1, b1));
    }
}

/** The aligned 8-wide route: the head to d's 32-byte boundary singly, blocks of 16, the rest
    in groups of four. False (nothing done) when the route does not apply. */
template <class Op, class A, class B>
inline bool alignedBlocksOf16(const A& a, const B& b, float* d, int n)
{
    if (n < 16 || !aligned4(d))
        return false;
    const int head = headElements(d, 32);
    if (n < head + 16)
        return false;
    const int end = n - (n - head) % 16;
    singles<Op>(a, b, d, 0, head);
    blocksOf16<Op>(a, b, d, head, end);
    quadsThenSingles<Op>(a, b, d, end, n);
    _mm256_zeroupper();
    return true;
}
} // namespace
