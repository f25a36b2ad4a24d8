#pragma once

// Single-precision vector operations. Every operation runs the implementation chosen for
// this processor's CPU level and returns a status: vecOk, or a negative error. Lengths
// count floats. A destination may be the very same array as a source.

enum VecStatus : int
{
    vecOk = 0,
    vecErrSize = -6,
    vecErrNullPointer = -8,
    vecErrDivByZero = -10,
    vecWarnNotIntel = 20,
    vecWarnCpuUnsupported = 36,
    vecWarnNoCacheInfo = 37,
    vecWarnFeaturesMissing = 49,
    vecWarnUnknownFeatures = 50,
    vecWarnLevelUnsupported = 51
};

/** Detects the processor and selects the implementation level used by every operation. */
int vecInit() noexcept;

/** dst[i] = src[i] * k */
int vecMulConst(const float* src, float k, float* dst, int n) noexcept;
/** dst[i] = a[i] * b[i] */
int vecMul(const float* a, const float* b, float* dst, int n) noexcept;
/** dst[i] = src[i] * (1 / k), the reciprocal rounded to single precision. */
int vecDivConst(const float* src, float k, float* dst, int n) noexcept;
/** v[i] = v[i] * k */
int vecMulConstInPlace(float k, float* v, int n) noexcept;
/** dst[i] = a[i] + b[i] */
int vecAdd(const float* a, const float* b, float* dst, int n) noexcept;
/** dst[i] = src[i] */
int vecCopy(const float* src, float* dst, int n) noexcept;
/** dst[i] = b[i] - a[i]: the second vector minus the first. */
int vecSub(const float* a, const float* b, float* dst, int n) noexcept;
