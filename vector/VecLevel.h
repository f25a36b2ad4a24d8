#pragma once

#include "vector/CpuFeatures.h"

#include <cstddef>

// The implementations of one CPU level. VecLevel holds the operations with their argument
// checks and constant shortcuts, which every level shares; VecKernels holds what differs per
// level (how memory is walked), defined in that level's own source file and compiled for its
// instruction set. Implementations of one level call each other directly.

template <int level> struct VecLevel
{
    static int vecMulConst(const float* src, float k, float* dst, int n) noexcept;
    static int vecMul(const float* a, const float* b, float* dst, int n) noexcept;
    static int vecDivConst(const float* src, float k, float* dst, int n) noexcept;
    static int vecMulConstInPlace(float k, float* v, int n) noexcept;
    static int vecAdd(const float* a, const float* b, float* dst, int n) noexcept;
    static int vecCopy(const float* src, float* dst, int n) noexcept;
    static int vecSub(const float* a, const float* b, float* dst, int n) noexcept;
    /** Sets n floats to +0.0. Called by vecMulConst and vecMulConstInPlace only. */
    static int vecZero(float* dst, int n) noexcept;
};

template <int level> struct VecKernels
{
    // Element kernels: called with valid pointers and n >= 1.
    static void mulConst(const float* src, float k, float* dst, int n) noexcept;
    static void mul(const float* a, const float* b, float* dst, int n) noexcept;
    static void mulConstInPlace(float k, float* v, int n) noexcept;
    static void add(const float* a, const float* b, float* dst, int n) noexcept;
    /** dst[i] = b[i] - a[i] */
    static void sub(const float* a, const float* b, float* dst, int n) noexcept;
    // Byte routines: called with valid pointers and bytes >= 1.
    static void copyBytes(const void* src, void* dst, int bytes) noexcept;
    static void zeroBytes(void* dst, int bytes) noexcept;
};

/** 1 / k rounded to single precision, divided on the x87 unit. */
float portableReciprocal(float k) noexcept;

/** Largest byte count handed to one byte-routine call: 0x1ffffff8 elements. */
constexpr int vecChunkBytes = 0x7fffffe0;

/** Splits n elements into byte counts that fit an int: calls chunk(byteOffset, bytes) with
    vecChunkBytes while more than 0x1fffffff elements are left, then with the rest. */
template <typename Chunk> void vecForEachByteChunk(int n, Chunk&& chunk) noexcept
{
    constexpr int chunkElements = vecChunkBytes / 4;
    std::size_t offset = 0;
    while (n > 0x1fffffff)
    {
        chunk(offset, vecChunkBytes);
        offset += vecChunkBytes;
        n -= chunkElements;
    }
    chunk(offset, n * 4);
}
