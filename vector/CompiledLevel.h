#pragma once

// The CPU level whose instruction set the including source is compiled for, read from the
// compiler's instruction-set macros. Levels 0 and 1 share the x86-64 baseline (SSE2). Flags
// that match no level give -1: part of a level's set only, or anything that no level's
// prerequisites guarantee (POPCNT, AVX-512). Each kernel source checks it against its own level,
// so that code for one level cannot use instructions that a processor given that level lacks.

#include "vector/CpuFeatures.h"

#if defined(__AVX512F__) || defined(__POPCNT__)
constexpr int vecCompiledLevel = -1;
#elif defined(__AVX2__) && defined(__FMA__) && defined(__BMI__) && defined(__BMI2__)
constexpr int vecCompiledLevel = cpuLevelAvx2;
#elif defined(__AVX2__) || defined(__FMA__) || defined(__BMI__) || defined(__BMI2__)
constexpr int vecCompiledLevel = -1;
#elif defined(__AVX__)
constexpr int vecCompiledLevel = cpuLevelAvx;
#elif defined(__SSE4_2__)
constexpr int vecCompiledLevel = cpuLevelSse42;
#elif defined(__SSE4_1__)
constexpr int vecCompiledLevel = -1;
#elif defined(__SSSE3__)
constexpr int vecCompiledLevel = cpuLevelSsse3;
#elif defined(__SSE3__)
constexpr int vecCompiledLevel = -1;
#else
constexpr int vecCompiledLevel = cpuLevelSse2;
#endif
