// Level 5 (cpuLevelAvx2): 8-wide blocks of 16 with 4-wide remainders; large copies stream,
// run backward or use string moves by the cache size and the pointers' page distance.

#include "vector/AvxArithmetic.h"
#include "vector/AvxBytes.h"
#include "vector/ByteMoves.h"
#include "vector/CacheSize.h"
#include "vector/CompiledLevel.h"
#include "vector/VecLevel.h"
#include "vector/VecOps.h"

// The kernels here may use AVX2, FMA and BMI instructions, so this unit is built for exactly that
// set.
static_assert(vecCompiledLevel == cpuLevelAvx2,
              "Level5.cpp is compiled with exactly AVX2, FMA, BMI1 and BMI2");

namespace
{
// 16 to 28 elements: one block from element 0; 29 or more: blocks after the head when d is
// a multiple of 4 bytes; the rest in groups of four, then singly.
template <class Op, class A, class B> void blockKernel(const A& a, const B& b, float* d, int n)
{
    // 16 to 28 elements: one block of 16 from element 0, then the rest (e.g. 11 of n = 27) in
    // quads and singles; the upper ymm halves are cleared before returning.
    if (n >= 16 && n <= 28)
    {
        blocksOf16<Op>(a, b, d, 0, 16);
        quadsThenSingles<Op>(a, b, d, 16, n);
        _mm256_zeroupper();
        return;
    }
    // Below 16 elements, or when alignedBlocksOf16 declines, everything goes in quads and singles
    // from element 0.
    if (n >= 29 && alignedBlocksOf16<Op>(a, b, d, n))
        return;
    quadsThenSingles<Op>(a, b, d, 0, n);
}

void streamCopy(const Byte* s, Byte* d, int count)
{
    // Copies 64 - h head bytes so the streaming stores land on 64-byte boundaries: d at 40 past
    // one takes 24 bytes. This needs count to be at least 64 - h, which the callers' sizes above 4
    // MiB meet.
    if (const int h = static_cast<int>(addressOf(d) & 63); h != 0)
    {
        copyBytesAvx(s, d, 64 - h);
        s += 64 - h;
        d += 64 - h;
        count -= 64 - h;
    }
    for (; count >= 64; count -= 64, s += 64, d += 64)
    {
        const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
        const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 32));
        _mm256_stream_si256(reinterpret_cast<__m256i*>(d), v0);
        _mm256_stream_si256(reinterpret_cast<__m256i*>(d + 32), v1);
    }
    _mm256_zeroupper();
    if (count != 0)
        copyBytesAvx(s, d, count);
    // Orders the non-temporal stores before later stores.
    _mm_sfence();
}

// 64-byte passes from the end toward the start, the upper half loaded first.
void copyBackward(const Byte* s, Byte* d, int count)
{
    // Copies the last t bytes first, so d + count, and each 64-byte pass below it, ends on a
    // 64-byte boundary for the aligned stores.
    if (const int t = static_cast<int>((addressOf(d) + count) & 63); t != 0)
    {
        copyBytesAvx(s + count - t, d + count - t, t);
        count -= t;
    }
    // r bytes at the front are left for last: d at 20 past a boundary with count 300 gives t = 0,
    // r = 44, and passes at 236, 172, 108 and 44.
    const int r = count % 64;
    for (int offset = count - 64; offset >= r; offset -= 64)
    {
        const __m256i upper = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + offset + 32));
        const __m256i lower = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + offset));
        _mm256_store_si256(reinterpret_cast<__m256i*>(d + offset + 32), upper);
        _mm256_store_si256(reinterpret_cast<__m256i*>(d + offset), lower);
    }
    _mm256_zeroupper();
    if (r != 0)
        copyBytesAvx(s, d, r);
}

void largeBlockCopy(const Byte* s, Byte* d, int count)
{
    int cacheBytes = 0;
    // Streams only above 4 MiB, when largestCacheSize succeeds and count is at least half the
    // reported size.
    if (count > 0x400000 && largestCacheSize(&cacheBytes) == vecOk && count >= (cacheBytes >> 1))
    {
        streamCopy(s, d, count);
        return;
    }
    // Unsigned page-offset distance: if d is 0 to 159 bytes above s within a 4-KiB page, the copy
    // runs backward. A lower d offset wraps to a huge value and takes string moves.
    const std::uint32_t distance = static_cast<std::uint32_t>(addressOf(d) & 4095) -
                                   static_cast<std::uint32_t>(addressOf(s) & 4095);
    if (distance >= 160)
        copyBytesStringMove(s, d, count);
    else
        copyBackward(s, d, count);
}
} // namespace

template <>
void VecKernels<cpuLevelAvx2>::mulConst(const float* src, float k, float* dst, int n) noexcept
{
    blockKernel<MulOp>(ArrayOperand{src}, ConstOperand{k}, dst, n);
}

template <> void VecKernels<cpuLevelAvx2>::mulConstInPlace(float k, float* v, int n) noexcept
{
    if (!alignedBlocksOf16<MulOp>(ArrayOperand{v}, ConstOperand{k}, v, n))
        quadsThenSingles<MulOp>(ArrayOperand{v}, ConstOperand{k}, v, 0, n);
}

template <>
void VecKernels<cpuLevelAvx2>::mul(const float* a, const float* b, float* dst, int n) noexcept
{
    blockKernel<MulOp>(ArrayOperand{a}, ArrayOperand{b}, dst, n);
}

template <>
void VecKernels<cpuLevelAvx2>::add(const float* a, const float* b, float* dst, int n) noexcept
{
    blockKernel<AddOp>(ArrayOperand{a}, ArrayOperand{b}, dst, n);
}

template <>
void VecKernels<cpuLevelAvx2>::sub(const float* a, const float* b, float* dst, int n) noexcept
{
    blockKernel<SubOp>(ArrayOperand{a}, ArrayOperand{b}, dst, n);
}

template <> void VecKernels<cpuLevelAvx2>::copyBytes(const void* src, void* dst, int bytes) noexcept
{
    if (bytes < 0x8000)
        copyBytesAvx(src, dst, bytes);
    else
        largeBlockCopy(static_cast<const Byte*>(src), static_cast<Byte*>(dst), bytes);
}

template <> void VecKernels<cpuLevelAvx2>::zeroBytes(void* dst, int bytes) noexcept
{
    if (bytes <= 0x200000)
        zeroBytesAvx(dst, bytes);
    else
        zeroBytesLarge(dst, bytes);
}
