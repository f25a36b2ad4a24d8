/*
 * Implements the checks and shortcuts that every CPU level shares, in front of that level's
 * VecKernels. Each operation rejects null pointers first and n < 1 second, then handles special
 * constants before calling a kernel. Multiplying by exactly 1 becomes the level's vecCopy, and
 * multiplying by ±0 becomes vecZero. Division becomes multiplication by a reciprocal. Copy and
 * zero turn element counts into int byte counts through vecForEachByteChunk.
 */
#include "vector/VecLevel.h"

#include "vector/VecOps.h"

#include <cstdint>
#include <cstring>

namespace
{
// The constant shortcuts compare bit patterns, which is IEEE equality for these values and
// keeps denormal-as-zero modes from turning a tiny constant into zero.
std::uint32_t bitsOf(float k) noexcept
{
    std::uint32_t bits;
    std::memcpy(&bits, &k, sizeof bits);
    return bits;
}

bool isZero(float k) noexcept
{
    // Masking the sign bit accepts both +0.0 and -0.0: -0.0 has bits 0x80000000, which mask to 0.
    // Any nonzero denormal keeps a nonzero bit and goes to the kernel.
    return (bitsOf(k) & 0x7fffffffu) == 0;
}
bool isOne(float k) noexcept
{
    // Only the exact pattern of +1.0f matches; -1.0f and values merely near 1 take the kernel
    // path.
    return bitsOf(k) == 0x3f800000u;
}

unsigned char* bytePointer(void* p)
{
    return static_cast<unsigned char*>(p);
}
const unsigned char* bytePointer(const void* p)
{
    return static_cast<const unsigned char*>(p);
}
} // namespace

template <int level>
int VecLevel<level>::vecMulConst(const float* src, float k, float* dst, int n) noexcept
{
    // Null pointers are checked before the length, so a null pointer with n = 0 reports
    // vecErrNullPointer.
    if (src == nullptr || dst == nullptr)
        return vecErrNullPointer;
    if (n < 1)
        return vecErrSize;
    if (isOne(k))
        return vecCopy(src, dst, n);
    // Every element of dst becomes +0.0 whatever src holds, including NaN or infinite elements,
    // and src is not read.
    if (isZero(k))
        return vecZero(dst, n);
    VecKernels<level>::mulConst(src, k, dst, n);
    return vecOk;
}

template <int level>
int VecLevel<level>::vecMul(const float* a, const float* b, float* dst, int n) noexcept
{
    if (a == nullptr || b == nullptr || dst == nullptr)
        return vecErrNullPointer;
    if (n < 1)
        return vecErrSize;
    VecKernels<level>::mul(a, b, dst, n);
    return vecOk;
}

template <int level>
int VecLevel<level>::vecDivConst(const float* src, float k, float* dst, int n) noexcept
{
    if (src == nullptr || dst == nullptr)
        return vecErrNullPointer;
    if (n < 1)
        return vecErrSize;
    if (isZero(k))
        return vecErrDivByZero;
    // Only the portable level takes the reciprocal from portableReciprocal. The others divide in
    // ordinary float arithmetic. Example: k = 4 gives 0.25 and reaches mulConst, while k = 1 gives
    // 1 and takes vecMulConst's copy shortcut.
    const float reciprocal = level == cpuLevelPortable ? portableReciprocal(k) : 1.0f / k;
    return vecMulConst(src, reciprocal, dst, n);
}

template <int level> int VecLevel<level>::vecMulConstInPlace(float k, float* v, int n) noexcept
{
    if (v == nullptr)
        return vecErrNullPointer;
    if (n < 1)
        return vecErrSize;
    // A factor of exactly 1 returns without reading or writing v.
    if (isOne(k))
        return vecOk;
    if (isZero(k))
        return vecZero(v, n);
    VecKernels<level>::mulConstInPlace(k, v, n);
    return vecOk;
}

template <int level>
int VecLevel<level>::vecAdd(const float* a, const float* b, float* dst, int n) noexcept
{
    if (a == nullptr || b == nullptr || dst == nullptr)
        return vecErrNullPointer;
    if (n < 1)
        return vecErrSize;
    VecKernels<level>::add(a, b, dst, n);
    return vecOk;
}

template <int level>
int VecLevel<level>::vecSub(const float* a, const float* b, float* dst, int n) noexcept
{
    if (a == nullptr || b == nullptr || dst == nullptr)
        return vecErrNullPointer;
    if (n < 1)
        return vecErrSize;
    VecKernels<level>::sub(a, b, dst, n);
    return vecOk;
}

template <int level> int VecLevel<level>::vecCopy(const float* src, float* dst, int n) noexcept
{
    if (src == nullptr || dst == nullptr)
        return vecErrNullPointer;
    if (n < 1)
        return vecErrSize;
    // For n = 3 the chunk callback runs once with offset 0 and 12 bytes. Only n above 0x1fffffff
    // needs more than one call.
    vecForEachByteChunk(n,
                        [src, dst](std::size_t offset, int bytes) {
                            VecKernels<level>::copyBytes(bytePointer(src) + offset,
                                                         bytePointer(dst) + offset, bytes);
                        });
    return vecOk;
}

template <int level> int VecLevel<level>::vecZero(float* dst, int n) noexcept
{
    if (dst == nullptr)
        return vecErrNullPointer;
    if (n < 1)
        return vecErrSize;
    vecForEachByteChunk(n, [dst](std::size_t offset, int bytes)
                        { VecKernels<level>::zeroBytes(bytePointer(dst) + offset, bytes); });
    return vecOk;
}

// The member definitions exist only in this file, so all six levels are instantiated here for the
// dispatch tables to reference.
template struct VecLevel<cpuLevelPortable>;
template struct VecLevel<cpuLevelSse2>;
template struct VecLevel<cpuLevelSsse3>;
template struct VecLevel<cpuLevelSse42>;
template struct VecLevel<cpuLevelAvx>;
template struct VecLevel<cpuLevelAvx2>;
