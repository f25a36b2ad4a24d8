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

/** Request bit of vecSelectCpuLevel: adopt the last settled mask instead of checking it. */
constexpr std::uint64_t vecAdoptRequestBit = std::uint64_t(1) << 63;

/** Request word of vecGetCpuFeatures that asks for a chosen leaf and sub-leaf. */
constexpr std::uint64_t vecExtendedQueryWord = 0x7972716469757063ull; // "cpuidqry"

/** Detected mask, valid once vecDetectedMaskValid is 1 (published with release order). */
extern std::atomic<std::uint64_t> vecDetectedMask;
extern std::atomic<int> vecDetectedMaskValid;
/** The mask the last selection settled on; 3 (MMX and SSE) until then. */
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

/** Forgets the detected mask and restores vecFeatureMask to 3 (tests only). */
void vecResetCpuFeatures() noexcept;
