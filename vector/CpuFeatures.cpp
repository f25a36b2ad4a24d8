#include "vector/CpuFeatures.h"

#include "vector/CpuId.h"
#include "vector/VecOps.h"

std::atomic<std::uint64_t> vecDetectedMask{0};
std::atomic<int> vecDetectedMaskValid{0};
std::atomic<std::uint64_t> vecFeatureMask{3};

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

// Leaf-1 register bits that map one to one onto mask bits.
struct FeatureBit
{
    int maskBit;
    int registerBit;
};

constexpr FeatureBit leaf1Edx[] = {{0, 23}, {1, 25}, {2, 26}};
constexpr FeatureBit leaf1Ecx[] = {{3, 0},  {4, 9},   {5, 22}, {6, 19},  {7, 20},
                                   {8, 28}, {10, 25}, {11, 1}, {13, 30}, {14, 29}};
constexpr FeatureBit leaf7Ebx[] = {{16, 19}, {17, 18}, {19, 29}, {20, 16}, {21, 28}, {22, 27}};

template <std::size_t count>
std::uint32_t collect(const FeatureBit (&table)[count], std::uint32_t word)
{
    std::uint32_t mask = 0;
    for (const auto& entry : table)
        if ((word & bit(entry.registerBit)) != 0)
            mask |= bit(entry.maskBit);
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
    if (allSet(ecx, bit(27) | bit(28)) && cpuOsSupportsAvx() != 0)
        mask |= bit(9);
    if (((signature >> 8) & 0xf) == 0xb)
    {
        std::uint32_t regs[4];
        cpuidQuery(regs, 0x20000001u, 0);
        if ((regs[3] & bit(1)) != 0)
            mask |= bit(12);
    }
    if (leaf0[0] >= 7)
    {
        std::uint32_t leaf7[4];
        cpuidQuery(leaf7, 7, 0);
        mask |= collect(leaf7Ebx, leaf7[1]);
        if ((ecx & bit(12)) != 0 && allSet(leaf7[1], bit(5) | bit(3) | bit(8)))
            mask |= bit(15);
    }
    if (extended[0] >= 0x80000001u)
    {
        std::uint32_t regs[4];
        cpuidQuery(regs, 0x80000001u, 0);
        if ((regs[2] & bit(8)) != 0)
            mask |= bit(18);
    }
    if ((signature & 0xff0) == 0xb10)
        mask |= bit(31);
    return mask;
}

struct LevelRow
{
    int triggerBit;
    int level;
    std::uint32_t prerequisites;
};

// Tried from the top; the first row whose trigger bit is in the request wins.
constexpr LevelRow levelTable[] = {{20, cpuLevelAvx2, 0x1081df}, {15, cpuLevelAvx2, 0x81df},
                                   {8, cpuLevelAvx, 0x1df},      {7, cpuLevelSse42, 0xdf},
                                   {6, cpuLevelSsse3, 0x5f},     {5, cpuLevelSsse3, 0x3f},
                                   {4, cpuLevelSsse3, 0x1f},     {3, cpuLevelSse2, 0xf},
                                   {2, cpuLevelSse2, 0x7},       {1, cpuLevelPortable, 0x3}};

constexpr LevelRow unsupportedRow{-1, cpuLevelPortable, 0x1};

const LevelRow& chooseRow(std::uint32_t request) noexcept
{
    for (const auto& row : levelTable)
        if ((request & bit(row.triggerBit)) != 0)
            return row;
    return unsupportedRow;
}

// The row whose level the request can run: the first whose prerequisites the request holds in
// full. Every row's prerequisites include its trigger bit, so this is the chosen row whenever
// that row's prerequisites are all present, and a lower row otherwise. The last row, the
// portable level, runs anywhere.
const LevelRow& runnableRow(std::uint32_t request) noexcept
{
    for (const auto& row : levelTable)
        if (allSet(request, row.prerequisites))
            return row;
    return unsupportedRow;
}

constexpr std::uint64_t unrecognisedBits = 0xffffffff7fe00000ull;
constexpr std::uint64_t avxClassBits = 0x708100;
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
        std::uint64_t detected = 3;
        vecDetectCpuFeatures(&detected);
        if ((request & unrecognisedBits) != 0)
            checkStatus = vecWarnUnknownFeatures;
        if ((request & avxClassBits) != 0 && (detected & bit(9)) == 0)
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
    vecFeatureMask.store(3, std::memory_order_relaxed);
}
