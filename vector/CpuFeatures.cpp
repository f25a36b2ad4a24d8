#include "vector/CpuFeatures.h"

#include "vector/CpuId.h"
#include "vector/VecOps.h"

std::atomic<std::uint64_t> vecDetectedMask{0};
std::atomic<int> vecDetectedMaskValid{0};
std::atomic<std::uint64_t> vecFeatureMask{cpuBaselineFeatures};

namespace
{
constexpr std::uint32_t bit(int n)
{
    return std::uint32_t(1) << n;
}

bool allSet(std::uint32_t word, std::uint32_t bits)
{
    return (word & bits) == bits;
}

// CPUID register bits that take part in more than a one-to-one mapping.
constexpr std::uint32_t leaf1EcxFma = bit(12);
constexpr std::uint32_t leaf1EcxOsxsave = bit(27);
constexpr std::uint32_t leaf1EcxAvx = bit(28);
constexpr std::uint32_t leaf7EbxBmi1 = bit(3);
constexpr std::uint32_t leaf7EbxAvx2 = bit(5);
constexpr std::uint32_t leaf7EbxBmi2 = bit(8);
constexpr std::uint32_t family11LeafEdxExtension = bit(1); // leaf 0x20000001
constexpr std::uint32_t extendedEcxPrefetchw = bit(8);     // leaf 0x80000001

// Leaf 1 EAX: the family field (bits 8 to 11), and family with model (bits 4 to 11).
constexpr std::uint32_t family11 = 0xb;
constexpr std::uint32_t family11Model1 = 0xb1;

std::uint32_t familyOf(std::uint32_t signature)
{
    return (signature >> 8) & 0xf;
}
std::uint32_t familyAndModelOf(std::uint32_t signature)
{
    return (signature >> 4) & 0xff;
}

// Register bits that map one to one onto mask bits.
struct FeatureBit
{
    std::uint32_t feature;
    int registerBit;
};

constexpr FeatureBit leaf1Edx[] = {{cpuFeatureMmx, 23}, {cpuFeatureSse, 25}, {cpuFeatureSse2, 26}};
constexpr FeatureBit leaf1Ecx[] = {
    {cpuFeatureSse3, 0},    {cpuFeatureSsse3, 9}, {cpuFeatureMovbe, 22}, {cpuFeatureSse41, 19},
    {cpuFeatureSse42, 20},  {cpuFeatureAvx, 28},  {cpuFeatureAes, 25},   {cpuFeaturePclmulqdq, 1},
    {cpuFeatureRdrand, 30}, {cpuFeatureF16c, 29}};
constexpr FeatureBit leaf7Ebx[] = {{cpuFeatureAdx, 19},      {cpuFeatureRdseed, 18},
                                   {cpuFeatureSha, 29},      {cpuFeatureAvx512f, 16},
                                   {cpuFeatureAvx512cd, 28}, {cpuFeatureAvx512er, 27}};

template <std::size_t count>
std::uint32_t collect(const FeatureBit (&table)[count], std::uint32_t word)
{
    std::uint32_t mask = 0;
    for (const auto& entry : table)
        if ((word & bit(entry.registerBit)) != 0)
            mask |= entry.feature;
    return mask;
}

std::uint32_t detectFeatures() noexcept
{
    std::uint32_t leaf0[4];
    std::uint32_t extended[4];
    std::uint32_t leaf1[4];
    cpuidQuery(leaf0, 0, 0);
    cpuidQuery(extended, 0x80000000u, 0);
    cpuidQuery(leaf1, 1, 0);
    const std::uint32_t signature = leaf1[0];
    const std::uint32_t ecx = leaf1[2];

    std::uint32_t mask = collect(leaf1Edx, leaf1[3]) | collect(leaf1Ecx, ecx);
    if (allSet(ecx, leaf1EcxOsxsave | leaf1EcxAvx) && cpuOsSupportsAvx() != 0)
        mask |= cpuFeatureAvxState;
    if (familyOf(signature) == family11)
    {
        std::uint32_t regs[4];
        cpuidQuery(regs, 0x20000001u, 0);
        if ((regs[3] & family11LeafEdxExtension) != 0)
            mask |= cpuFeatureFamily11Extension;
    }
    if (leaf0[0] >= 7)
    {
        std::uint32_t leaf7[4];
        cpuidQuery(leaf7, 7, 0);
        mask |= collect(leaf7Ebx, leaf7[1]);
        if ((ecx & leaf1EcxFma) != 0 &&
            allSet(leaf7[1], leaf7EbxAvx2 | leaf7EbxBmi1 | leaf7EbxBmi2))
            mask |= cpuFeatureAvx2Group;
    }
    if (extended[0] >= 0x80000001u)
    {
        std::uint32_t regs[4];
        cpuidQuery(regs, 0x80000001u, 0);
        if ((regs[2] & extendedEcxPrefetchw) != 0)
            mask |= cpuFeaturePrefetchw;
    }
    if (familyAndModelOf(signature) == family11Model1)
        mask |= cpuFeatureFamily11Model1;
    return mask;
}

// The prerequisites of the level table's rows; each includes its row's trigger feature.
constexpr std::uint32_t sse2Prerequisites = cpuFeatureMmx | cpuFeatureSse | cpuFeatureSse2;
constexpr std::uint32_t sse3Prerequisites = sse2Prerequisites | cpuFeatureSse3;
constexpr std::uint32_t ssse3Prerequisites = sse3Prerequisites | cpuFeatureSsse3;
// MOVBE is a prerequisite of its own row only.
constexpr std::uint32_t movbePrerequisites = ssse3Prerequisites | cpuFeatureMovbe;
constexpr std::uint32_t sse41Prerequisites = ssse3Prerequisites | cpuFeatureSse41;
constexpr std::uint32_t sse42Prerequisites = sse41Prerequisites | cpuFeatureSse42;
constexpr std::uint32_t avxPrerequisites = sse42Prerequisites | cpuFeatureAvx;
constexpr std::uint32_t avx2Prerequisites = avxPrerequisites | cpuFeatureAvx2Group;
constexpr std::uint32_t avx512Prerequisites = avx2Prerequisites | cpuFeatureAvx512f;

struct LevelRow
{
    std::uint32_t trigger;
    int level;
    std::uint32_t prerequisites;
};

// Tried from the top; the first row whose trigger feature is in the request wins.
constexpr LevelRow levelTable[] = {{cpuFeatureAvx512f, cpuLevelAvx2, avx512Prerequisites},
                                   {cpuFeatureAvx2Group, cpuLevelAvx2, avx2Prerequisites},
                                   {cpuFeatureAvx, cpuLevelAvx, avxPrerequisites},
                                   {cpuFeatureSse42, cpuLevelSse42, sse42Prerequisites},
                                   {cpuFeatureSse41, cpuLevelSsse3, sse41Prerequisites},
                                   {cpuFeatureMovbe, cpuLevelSsse3, movbePrerequisites},
                                   {cpuFeatureSsse3, cpuLevelSsse3, ssse3Prerequisites},
                                   {cpuFeatureSse3, cpuLevelSse2, sse3Prerequisites},
                                   {cpuFeatureSse2, cpuLevelSse2, sse2Prerequisites},
                                   {cpuFeatureSse, cpuLevelPortable, cpuBaselineFeatures}};

// Without even SSE in the request.
constexpr LevelRow unsupportedRow{0, cpuLevelPortable, cpuFeatureMmx};

const LevelRow& chooseRow(std::uint32_t request) noexcept
{
    for (const auto& row : levelTable)
        if ((request & row.trigger) != 0)
            return row;
    return unsupportedRow;
}

// The row whose level the request can run: the first whose prerequisites the request holds in
// full. Every row's prerequisites include its trigger feature, so this is the chosen row
// whenever that row's prerequisites are all present, and a lower row otherwise. The last row,
// the portable level, runs anywhere.
const LevelRow& runnableRow(std::uint32_t request) noexcept
{
    for (const auto& row : levelTable)
        if (allSet(request, row.prerequisites))
            return row;
    return unsupportedRow;
}

// Bits 0 to 20 and 31 are the recognised ones; AVX-512CD and ER count as unrecognised in a
// request although detection sets them.
constexpr std::uint64_t recognisedFeatures =
    ((std::uint64_t(cpuFeatureAvx512f) << 1) - 1) | cpuFeatureFamily11Model1;
constexpr std::uint64_t unrecognisedBits = ~recognisedFeatures;
// Features that need the operating system to save the AVX registers.
constexpr std::uint64_t avxClassBits = cpuFeatureAvx | cpuFeatureAvx2Group | cpuFeatureAvx512f |
                                       cpuFeatureAvx512cd | cpuFeatureAvx512er;
} // namespace

int vecDetectCpuFeatures(std::uint64_t* mask) noexcept
{
    if (vecDetectedMaskValid.load(std::memory_order_acquire) != 0)
    {
        *mask = vecDetectedMask.load(std::memory_order_relaxed);
        return 1;
    }
    if (cpuHasCpuid() == 0)
        return 0;
    const std::uint64_t detected = detectFeatures();
    // Racing first callers compute the same mask; the flag is published after the mask.
    vecDetectedMask.store(detected, std::memory_order_relaxed);
    vecDetectedMaskValid.store(1, std::memory_order_release);
    *mask = detected;
    return 1;
}

int vecGetCpuFeatures(std::uint64_t* mask, std::uint32_t* regs) noexcept
{
    std::uint64_t detected = 0;
    if (vecDetectCpuFeatures(&detected) == 0)
        return vecWarnCpuUnsupported;
    if (mask == nullptr)
        return vecErrNullPointer;
    const std::uint64_t request = *mask;
    *mask = detected;
    if (regs == nullptr)
        return vecOk;
    if (request == vecExtendedQueryWord)
        cpuidQuery(regs, regs[0], regs[2]);
    else
        cpuidQuery(regs, 1, 0);
    return vecOk;
}

int vecSelectCpuLevel(std::uint64_t request, int* level) noexcept
{
    *level = cpuLevelPortable;
    int checkStatus = vecOk;
    if ((request & vecAdoptRequestBit) != 0)
    {
        vecAdoptFeatureMask();
        request &= ~vecAdoptRequestBit;
    }
    else
    {
        // Without CPUID there is nothing to compare with but the SSE baseline.
        std::uint64_t detected = cpuBaselineFeatures;
        vecDetectCpuFeatures(&detected);
        if ((request & unrecognisedBits) != 0)
            checkStatus = vecWarnUnknownFeatures;
        if ((request & avxClassBits) != 0 && (detected & cpuFeatureAvxState) == 0)
        {
            request &= ~avxClassBits;
            checkStatus = vecWarnFeaturesMissing;
        }
        if ((request & ~detected) != 0)
            checkStatus = vecWarnFeaturesMissing;
    }

    const auto lower = static_cast<std::uint32_t>(request);
    const LevelRow& chosen = chooseRow(lower);
    int levelStatus = &chosen == &unsupportedRow ? vecWarnCpuUnsupported : vecOk;
    if (levelStatus == vecOk && !allSet(lower, chosen.prerequisites))
        levelStatus = vecWarnLevelUnsupported;

    // A level whose instructions the request lacks would fault at the first vector call, so
    // the selection settles on the best level the request can run; the warning stays.
    const LevelRow& settled = runnableRow(lower);
    vecSetCpuFeatureMask(request | settled.prerequisites);
    *level = settled.level;
    return checkStatus != vecOk ? checkStatus : levelStatus;
}

int vecSetCpuFeatureMask(std::uint64_t mask) noexcept
{
    vecFeatureMask.store(mask, std::memory_order_relaxed);
    return vecOk;
}

void vecAdoptFeatureMask() noexcept
{
    vecDetectedMask.store(vecFeatureMask.load(std::memory_order_relaxed),
                          std::memory_order_relaxed);
    vecDetectedMaskValid.store(1, std::memory_order_release);
}

void vecResetCpuFeatures() noexcept
{
    vecDetectedMaskValid.store(0, std::memory_order_relaxed);
    vecDetectedMask.store(0, std::memory_order_relaxed);
    vecFeatureMask.store(cpuBaselineFeatures, std::memory_order_relaxed);
}
