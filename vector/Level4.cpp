// Level 4 (cpuLevelAvx): 8-wide constant operations after a 32-byte boundary, 4-wide
// two-source operations after a 16-byte boundary; AVX copies and fills, string moves for
// large copies.

#include "vector/AvxArithmetic.h"
#include "vector/AvxBytes.h"
#include "vector/CompiledLevel.h"
#include "vector/VecLevel.h"

// The kernels here use AVX instructions, so this unit must be built for exactly that level.
static_assert(vecCompiledLevel == cpuLevelAvx, "Level4.cpp is compiled with exactly AVX");

namespace
{
// Blocks of 8 after the head to d's 16-byte boundary, when n allows; else all singly.
template <class Op> void twoSourceKernel(const float* a, const float* b, float* d, int n)
{
    const ArrayOperand first{a};
    const ArrayOperand second{b};
    // Only a destination on a 4-byte boundary can reach a 16-byte one by whole elements.
    // Otherwise, or when n is too short for a full block past the head, every element goes singly.
    if (n >= 8 && aligned4(d))
    {
        const int head = headElements(d, 16);
        if (n >= head + 8)
        {
            // end leaves a multiple of 8 between head and end: n = 30 and head = 2 give end 26, so
            // three blocks, then four singles.
            const int end = n - (n - head) % 8;
            singles<Op>(first, second, d, 0, head);
            blocksOf8<Op>(first, second, d, head, end);
            singles<Op>(first, second, d, end, n);
            return;
        }
    }
    singles<Op>(first, second, d, 0, n);
}
} // namespace

template <>
void VecKernels<cpuLevelAvx>::mulConst(const float* src, float k, float* dst, int n) noexcept
{
    // When alignedBlocksOf16 returns false, every element is computed singly from 0. The source is
    // read through HalvesOperand here and through ArrayOperand in place.
    if (!alignedBlocksOf16<MulOp>(HalvesOperand{{src}}, ConstOperand{k}, dst, n))
        singles<MulOp>(ArrayOperand{src}, ConstOperand{k}, dst, 0, n);
}

template <> void VecKernels<cpuLevelAvx>::mulConstInPlace(float k, float* v, int n) noexcept
{
    if (!alignedBlocksOf16<MulOp>(ArrayOperand{v}, ConstOperand{k}, v, n))
        singles<MulOp>(ArrayOperand{v}, ConstOperand{k}, v, 0, n);
}

template <>
void VecKernels<cpuLevelAvx>::mul(const float* a, const float* b, float* dst, int n) noexcept
{
    twoSourceKernel<MulOp>(a, b, dst, n);
}

template <>
void VecKernels<cpuLevelAvx>::add(const float* a, const float* b, float* dst, int n) noexcept
{
    twoSourceKernel<AddOp>(a, b, dst, n);
}

template <>
void VecKernels<cpuLevelAvx>::sub(const float* a, const float* b, float* dst, int n) noexcept
{
    twoSourceKernel<SubOp>(a, b, dst, n);
}

template <> void VecKernels<cpuLevelAvx>::copyBytes(const void* src, void* dst, int bytes) noexcept
{
    // Below 32 KiB the AVX copy is used; from 32 KiB up, string moves.
    if (bytes < 0x8000)
        copyBytesAvx(src, dst, bytes);
    else
        copyBytesStringMove(src, dst, bytes);
}

template <> void VecKernels<cpuLevelAvx>::zeroBytes(void* dst, int bytes) noexcept
{
    // Up to and including 2 MiB the AVX fill is used; larger ranges go to zeroBytesLarge.
    if (bytes <= 0x200000)
        zeroBytesAvx(dst, bytes);
    else
        zeroBytesLarge(dst, bytes);
}
