/*
 * Plain scalar loops over n floats; each leaves its output untouched when n is zero or negative.
 */
#include "ReferenceLoops.h"

void referenceAdd(const float* a, const float* b, float* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = a[i] + b[i];
}

void referenceMul(const float* a, const float* b, float* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = a[i] * b[i];
}

void referenceMulConst(const float* src, float k, float* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = src[i] * k;
}

void referenceMulConstInPlace(float k, float* v, int n)
{
    for (int i = 0; i < n; ++i)
        v[i] *= k;
}

void referenceDivConst(const float* src, float k, float* dst, int n)
{
    // One division serves the whole array, so each product can differ from src[i] / k in the last
    // bit.
    const float reciprocal = 1.0f / k;
    for (int i = 0; i < n; ++i)
        dst[i] = src[i] * reciprocal;
}
