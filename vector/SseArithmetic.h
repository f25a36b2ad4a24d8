/*
 * Element kernels shared by SSE levels 1 to 3. Each public wrapper turns its level's SseThresholds
 * into a LongVectorRule and calls sseKernel. sseKernel computes up to 10 elements singly. Longer
 * vectors get scalar head elements up to d's 16-byte boundary, then blocks of 8 through
 * blocksByAlignment, which picks load forms from each source's alignment at the first block, then
 * a scalar tail. The store form is chosen once per call: streaming; unaligned when d is off a
 * 4-byte boundary or the level uses unaligned forms; otherwise aligned. The macro at the end binds
 * one level's thresholds to its VecKernels members.
 */
#pragma once

// Arithmetic kernels of levels 1 to 3. Everything here has internal linkage, so each level's
// source gets its own copy compiled for its own instructions.

#include "vector/UnalignedFloat.h"

#include <cstdint>
#include <immintrin.h>

namespace
{
// Block thresholds count blocks of 8 floats after the head: 16384 means streaming begins at 16385
// blocks, that is 131080 elements.
struct SseThresholds
{
    bool unalignedForms;      // level 3: unaligned loads and ordinary stores throughout
    int mulConstStreamBlocks; // streaming stores above this many blocks
    // Streaming threshold for add; unlike mulConst, add does not require an aligned source to
    // stream.
    int addStreamBlocks;
    int inPlacePrefetchBlocks; // non-temporal prefetch above this many blocks
};

enum class Store
{
    aligned,
    unaligned,
    streaming
};

inline bool aligned16(const void* p)
{
    return (reinterpret_cast<std::uintptr_t>(p) & 15) == 0;
}
// d must be float-aligned, or whole-element head steps can never reach a 16-byte boundary.
inline bool aligned4(const void* p)
{
    return (reinterpret_cast<std::uintptr_t>(p) & 3) == 0;
}

// The aligned form requires a 16-byte aligned address, so callers choose it only after alignedAt
// confirms it.
template <bool isAligned> inline __m128 load4(const float* p)
{
    if constexpr (isAligned)
        return _mm_load_ps(p);
    else
        return _mm_loadu_ps(p);
}

// Streaming stores also need 16-byte alignment and an sfence afterward, which sseKernel issues
// after its streaming blocks.
template <Store store> inline void store4(float* p, __m128 v)
{
    if constexpr (store == Store::aligned)
        _mm_store_ps(p, v);
    else if constexpr (store == Store::unaligned)
        _mm_storeu_ps(p, v);
    else
        _mm_stream_ps(p, v);
}

struct MulOp
{
    static float one(float a, float b) { return a * b; }
    static __m128 four(__m128 a, __m128 b) { return _mm_mul_ps(a, b); }
};

struct AddOp
{
    static float one(float a, float b) { return a + b; }
    static __m128 four(__m128 a, __m128 b) { return _mm_add_ps(a, b); }
};

struct SubOp // the second operand minus the first
{
    // For example, a = 2 and b = 5 give 3, so sseSub writes b[i] - a[i].
    static float one(float a, float b) { return b - a; }
    static __m128 four(__m128 a, __m128 b) { return _mm_sub_ps(b, a); }
};

struct ArrayOperand
{
    const float* p;
    float at(int i) const { return loadFloat(p + i); }
    template <bool isAligned> __m128 four(int i) const { return load4<isAligned>(p + i); }
    // Alignment is checked only at the first block's element; later blocks step by 32 bytes and
    // keep it.
    bool alignedAt(int i) const { return aligned16(p + i); }
};

struct ConstOperand
{
    float k;
    // k4 is initialized from k, so k must stay declared before k4; reordering the fields would
    // broadcast an unset value.
    __m128 k4 = _mm_set1_ps(k);
    float at(int) const { return k; }
    template <bool> __m128 four(int) const { return k4; }
    // Always true: the broadcast needs no load, so a constant never pushes a call onto an
    // unaligned load instantiation.
    bool alignedAt(int) const { return true; }
};

// Blocks of 8 elements from element i: two 4-wide operations, all loads before the stores.
template <class Op, Store store, bool alignedA, bool alignedB, bool prefetch, class A, class B>
inline void blocksOf8(const A& a, const B& b, float* d, int i, int blocks)
{
    for (int block = 0; block < blocks; ++block, i += 8)
    {
        if constexpr (prefetch)
            _mm_prefetch(reinterpret_cast<const char*>(d + i) + 64, _MM_HINT_NTA);
        // All four loads come before both stores, so when d is one of the sources, as in place, no
        // store changes an input before it is read.
        const __m128 a0 = a.template four<alignedA>(i);
        const __m128 a1 = a.template four<alignedA>(i + 4);
        const __m128 b0 = b.template four<alignedB>(i);
        const __m128 b1 = b.template four<alignedB>(i + 4);
        store4<store>(d + i, Op::four(a0, b0));
        store4<store>(d + i + 4, Op::four(a1, b1));
    }
}

// Picks the load forms from each source's alignment where the blocks begin.
template <class Op, Store store, bool prefetch, class A, class B>
inline void blocksByAlignment(const SseThresholds& level, const A& a, const B& b, float* d, int i,
                              int blocks)
{
    // Level 3's unaligned forms force both flags off; otherwise each of the four flag combinations
    // selects its own instantiation.
    const bool alignedA = !level.unalignedForms && a.alignedAt(i);
    const bool alignedB = !level.unalignedForms && b.alignedAt(i);
    if (alignedA && alignedB)
        blocksOf8<Op, store, true, true, prefetch>(a, b, d, i, blocks);
    else if (alignedA)
        blocksOf8<Op, store, true, false, prefetch>(a, b, d, i, blocks);
    else if (alignedB)
        blocksOf8<Op, store, false, true, prefetch>(a, b, d, i, blocks);
    else
        blocksOf8<Op, store, false, false, prefetch>(a, b, d, i, blocks);
}

template <class Op, class A, class B>
inline void singles(const A& a, const B& b, float* d, int from, int to)
{
    for (int i = from; i < to; ++i)
        storeFloat(d + i, Op::one(a.at(i), b.at(i)));
}

// How a kernel treats long vectors: streaming stores on the aligned route above
// streamAboveBlocks (0: never), or a non-temporal prefetch on both routes above
// prefetchAboveBlocks (0: never).
struct LongVectorRule
{
    int streamAboveBlocks = 0;
    // When set, streaming also requires the first source to be 16-byte aligned at the head
    // element.
    bool streamNeedsAlignedSource = false;
    int prefetchAboveBlocks = 0;
};

template <class Op, class A, class B>
inline void sseKernel(const SseThresholds& level, const LongVectorRule& rule, const A& a,
                      const B& b, float* d, int n)
{
    // Up to 10 elements everything goes singly; from 11 on, at most 3 head elements still leave at
    // least one block.
    if (n <= 10)
    {
        singles<Op>(a, b, d, 0, n);
        return;
    }
    // A d off a 4-byte boundary can never reach 16-byte alignment, so blocks start at element 0
    // with unaligned stores and never stream.
    if (!aligned4(d))
    {
        const int blocks = n / 8;
        if (rule.prefetchAboveBlocks > 0 && blocks > rule.prefetchAboveBlocks)
            blocksByAlignment<Op, Store::unaligned, true>(level, a, b, d, 0, blocks);
        else
            blocksByAlignment<Op, Store::unaligned, false>(level, a, b, d, 0, blocks);
        singles<Op>(a, b, d, blocks * 8, n);
        return;
    }

    // Elements before d's 16-byte boundary: d at 8 past one gives (16 - 8) / 4 = 2; at 0 the mask
    // gives 0.
    const int head = static_cast<int>((16 - (reinterpret_cast<std::uintptr_t>(d) & 15)) & 15) / 4;
    singles<Op>(a, b, d, 0, head);
    const int m = n - head;
    const int blocks = m / 8;
    // For mulConst, a source that is off 16 bytes at the head keeps ordinary stores however long
    // the vector is.
    const bool stream = rule.streamAboveBlocks > 0 && blocks > rule.streamAboveBlocks &&
                        (!rule.streamNeedsAlignedSource || a.alignedAt(head));
    const bool prefetch = rule.prefetchAboveBlocks > 0 && blocks > rule.prefetchAboveBlocks;
    if (stream)
    {
        blocksByAlignment<Op, Store::streaming, false>(level, a, b, d, head, blocks);
        // Makes the weakly ordered streaming stores visible before any later store, including the
        // tail singles.
        _mm_sfence();
    }
    else if (level.unalignedForms)
    {
        if (prefetch)
            blocksByAlignment<Op, Store::unaligned, true>(level, a, b, d, head, blocks);
        else
            blocksByAlignment<Op, Store::unaligned, false>(level, a, b, d, head, blocks);
    }
    else if (prefetch)
        blocksByAlignment<Op, Store::aligned, true>(level, a, b, d, head, blocks);
    else
        blocksByAlignment<Op, Store::aligned, false>(level, a, b, d, head, blocks);
    // The tail of 0 to 7 elements past the last block.
    singles<Op>(a, b, d, head + blocks * 8, n);
}

inline void sseMulConst(const SseThresholds& level, const float* src, float k, float* dst, int n)
{
    // mulConst streams above the level's threshold, and only with an aligned source.
    sseKernel<MulOp>(level, {level.mulConstStreamBlocks, true, 0}, ArrayOperand{src},
                     ConstOperand{k}, dst, n);
}

inline void sseMul(const SseThresholds& level, const float* a, const float* b, float* dst, int n)
{
    // Default rule: mul never streams or prefetches.
    sseKernel<MulOp>(level, {}, ArrayOperand{a}, ArrayOperand{b}, dst, n);
}

inline void sseMulConstInPlace(const SseThresholds& level, float k, float* v, int n)
{
    // In place, the kernel only prefetches and never streams.
    sseKernel<MulOp>(level, {0, false, level.inPlacePrefetchBlocks}, ArrayOperand{v},
                     ConstOperand{k}, v, n);
}

inline void sseAdd(const SseThresholds& level, const float* a, const float* b, float* dst, int n)
{
    // add streams above its threshold without requiring an aligned source.
    sseKernel<AddOp>(level, {level.addStreamBlocks, false, 0}, ArrayOperand{a}, ArrayOperand{b},
                     dst, n);
}

inline void sseSub(const SseThresholds& level, const float* a, const float* b, float* dst, int n)
{
    // Like mul, sub never streams or prefetches.
    sseKernel<SubOp>(level, {}, ArrayOperand{a}, ArrayOperand{b}, dst, n);
}
} // namespace

// Defines the element kernels of one SSE level from its thresholds.
#define ZOR551_SSE_ARITHMETIC_KERNELS(levelNumber, thresholds)                                     \
    template <>                                                                                    \
    void VecKernels<levelNumber>::mulConst(const float* src, float k, float* dst, int n) noexcept  \
    {                                                                                              \
        sseMulConst(thresholds, src, k, dst, n);                                                   \
    }                                                                                              \
    template <>                                                                                    \
    void VecKernels<levelNumber>::mul(const float* a, const float* b, float* dst, int n) noexcept  \
    {                                                                                              \
        sseMul(thresholds, a, b, dst, n);                                                          \
    }                                                                                              \
    template <> void VecKernels<levelNumber>::mulConstInPlace(float k, float* v, int n) noexcept   \
    {                                                                                              \
        sseMulConstInPlace(thresholds, k, v, n);                                                   \
    }                                                                                              \
    template <>                                                                                    \
    void VecKernels<levelNumber>::add(const float* a, const float* b, float* dst, int n) noexcept  \
    {                                                                                              \
        sseAdd(thresholds, a, b, dst, n);                                                          \
    }                                                                                              \
    template <>                                                                                    \
    void VecKernels<levelNumber>::sub(const float* a, const float* b, float* dst, int n) noexcept  \
    {                                                                                              \
        sseSub(thresholds, a, b, dst, n);                                                          \
    }
