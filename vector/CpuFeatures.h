#pragma once

#include <atomic>
#include <cstdint>

// CPU feature detection and the choice of the implementation level.

/** Implementation levels; every dispatched vector operation has one implementation each. */
enum CpuLevel : int
{
    cpuLevelPortable = 0,
    cpuLevelSse2 = 1,
    cpuLevelSsse3 = 2,
    cpuLevelSse42 = 3,
    cpuLevelAvx = 4,
    cpuLevelAvx2 = 5
};

constexpr int cpuLevelCount = 6;

/** Bits of the feature mask, as detection sets them. Bits 23 to 30 and the upper word are never
    detected. */
enum CpuFeature : std::uint32_t
{
    cpuFeatureMmx = 1u << 0,
    cpuFeatureSse = 1u << 1,
    cpuFeatureSse2 = 1u << 2,
    cpuFeatureSse3 = 1u << 3,
    cpuFeatureSsse3 = 1u << 4,
    cpuFeatureMovbe = 1u << 5,
    cpuFeatureSse41 = 1u << 6,
    cpuFeatureSse42 = 1u << 7,
    cpuFeatureAvx = 1u << 8,
    cpuFeatureAvxState = 1u << 9, // the operating system saves the AVX registers
    cpuFeatureAes = 1u << 10,
    cpuFeaturePclmulqdq = 1u << 11,
    cpuFeatureFamily11Extension = 1u << 12,
    cpuFeatureRdrand = 1u << 13,
    cpuFeatureF16c = 1u << 14,
    cpuFeatureAvx2Group = 1u << 15, // AVX2, FMA, BMI1 and BMI2 together
    cpuFeatureAdx = 1u << 16,
    cpuFeatureRdseed = 1u << 17,
    cpuFeaturePrefetchw = 1u << 18,
    cpuFeatureSha = 1u << 19,
    cpuFeatureAvx512f = 1u << 20,
    cpuFeatureAvx512cd = 1u << 21,
    cpuFeatureAvx512er = 1u << 22,
    cpuFeatureFamily11Model1 = 1u << 31
};

/** What every x86-64 processor has, and the feature mask before any selection: MMX and SSE. */
constexpr std::uint64_t cpuBaselineFeatures = cpuFeatureMmx | cpuFeatureSse;

/** Request bit of vecSelectCpuLevel: adopt the last settled mask instead of checking it. */
constexpr std::uint64_t vecAdoptRequestBit = std::uint64_t(1) << 63;

/** Request word of vecGetCpuFeatures that asks for a chosen leaf and sub-leaf. */
constexpr std::uint64_t vecExtendedQueryWord = 0x7972716469757063ull; // "cpuidqry"

/** Detected mask, valid once vecDetectedMaskValid is 1 (published with release order). */
extern std::atomic<std::uint64_t> vecDetectedMask;
extern std::atomic<int> vecDetectedMaskValid;
/** The mask the last selection settled on; cpuBaselineFeatures until then. */
extern std::atomic<std::uint64_t> vecFeatureMask;

/** Writes the detected feature mask (cached after the first success) and returns 1; returns
    0 and writes nothing on a processor without CPUID. */
int vecDetectCpuFeatures(std::uint64_t* mask) noexcept;

/** Hands the detected mask to the caller; with regs, also the registers of leaf 1, or of
    the leaf and sub-leaf in regs[0] and regs[2] when *mask held vecExtendedQueryWord. */
int vecGetCpuFeatures(std::uint64_t* mask, std::uint32_t* regs) noexcept;

/** Chooses the level for request, writes it through level and stores the settled mask. The
    level is always one whose prerequisites the request holds in full: when the row that the
    request triggers needs more, the best lower level is taken and vecWarnLevelUnsupported
    returned. */
int vecSelectCpuLevel(std::uint64_t request, int* level) noexcept;

int vecSetCpuFeatureMask(std::uint64_t mask) noexcept;

/** Makes later detections report vecFeatureMask instead of asking the processor. */
void vecAdoptFeatureMask() noexcept;

/** Forgets the detected mask and restores vecFeatureMask to cpuBaselineFeatures (tests only). */
void vecResetCpuFeatures() noexcept;
