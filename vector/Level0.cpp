// Level 0 (cpuLevelPortable): no SIMD instructions. Arithmetic runs on the x87 unit at its
// wider precision and is rounded to single precision as it is stored, which gives the values
// of single-precision arithmetic while keeping denormals whatever the SIMD unit's flush modes.
// Built without vectorisation and without loop-to-library-call rewriting.

#include "vector/CompiledLevel.h"
#include "vector/UnalignedFloat.h"
#include "vector/VecLevel.h"

#include <cstdint>
#include <cstring>

static_assert(vecCompiledLevel == cpuLevelSse2,
              "Level0.cpp is compiled with exactly the x86-64 baseline");

namespace
{
// Each helper loads its float operands exactly onto the x87 stack, computes there and rounds
// once when the result is stored as a float.
float x87Multiply(float a, float b) noexcept
{
    float result;
    asm("fmulp" : "=t"(result) : "0"(a), "u"(b) : "st(1)");
    return result;
}

float x87Add(float a, float b) noexcept
{
    float result;
    asm("faddp" : "=t"(result) : "0"(a), "u"(b) : "st(1)");
    return result;
}

float x87Subtract(float minuend, float subtrahend) noexcept
{
    float result;
    asm("fsubp" : "=t"(result) : "0"(minuend), "u"(subtrahend) : "st(1)");
    return result;
}

// Two elements per pass in ascending order, then the last one when n is odd.
template <typename Element> void forEachElement(int n, Element&& element) noexcept
{
    int i = 0;
    for (; i + 1 < n; i += 2)
    {
        element(i);
        element(i + 1);
    }
    if (i < n)
        element(i);
}
} // namespace

float portableReciprocal(float k) noexcept
{
    float result;
    asm("fdivp" : "=t"(result) : "0"(1.0f), "u"(k) : "st(1)");
    return result;
}

template <>
void VecKernels<cpuLevelPortable>::mulConst(const float* src, float k, float* dst, int n) noexcept
{
    forEachElement(n, [=](int i) { storeFloat(dst + i, x87Multiply(loadFloat(src + i), k)); });
}

template <>
void VecKernels<cpuLevelPortable>::mul(const float* a, const float* b, float* dst, int n) noexcept
{
    forEachElement(n, [=](int i)
                   { storeFloat(dst + i, x87Multiply(loadFloat(a + i), loadFloat(b + i))); });
}

template <> void VecKernels<cpuLevelPortable>::mulConstInPlace(float k, float* v, int n) noexcept
{
    forEachElement(n, [=](int i) { storeFloat(v + i, x87Multiply(loadFloat(v + i), k)); });
}

template <>
void VecKernels<cpuLevelPortable>::add(const float* a, const float* b, float* dst, int n) noexcept
{
    forEachElement(n,
                   [=](int i) { storeFloat(dst + i, x87Add(loadFloat(a + i), loadFloat(b + i))); });
}

template <>
void VecKernels<cpuLevelPortable>::sub(const float* a, const float* b, float* dst, int n) noexcept
{
    forEachElement(n, [=](int i)
                   { storeFloat(dst + i, x87Subtract(loadFloat(b + i), loadFloat(a + i))); });
}

template <>
void VecKernels<cpuLevelPortable>::copyBytes(const void* src, void* dst, int bytes) noexcept
{
    const auto* from = static_cast<const unsigned char*>(src);
    auto* to = static_cast<unsigned char*>(dst);
    for (int i = 0; i < bytes / 2; ++i)
    {
        to[2 * i] = from[2 * i];
        to[2 * i + 1] = from[2 * i + 1];
    }
    if (bytes % 2 != 0)
        to[bytes - 1] = from[bytes - 1];
}

template <> void VecKernels<cpuLevelPortable>::zeroBytes(void* dst, int bytes) noexcept
{
    auto* p = static_cast<unsigned char*>(dst);
    int count = bytes;
    while (count > 0 && reinterpret_cast<std::uintptr_t>(p) % 4 != 0)
    {
        *p++ = 0;
        --count;
    }
    const int rest = count % 32;
    const std::uint32_t zeroWord = 0;
    for (int pass = 0; pass < (count - rest) / 32; ++pass, p += 32)
        for (int w = 0; w < 8; ++w)
            std::memcpy(p + 4 * w, &zeroWord, 4); // one aligned 32-bit store
    int i = 0;
    for (; i + 1 < rest; i += 2)
    {
        p[i] = 0;
        p[i + 1] = 0;
    }
    if (i < rest)
        p[i] = 0;
}
