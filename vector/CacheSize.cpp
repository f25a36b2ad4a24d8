#include "vector/CacheSize.h"

#include "vector/CpuId.h"
#include "vector/VecOps.h"

#include <atomic>

namespace
{
constexpr std::uint32_t KiB = 1024;
constexpr std::uint32_t MiB = 1024 * KiB;
} // namespace

const CacheDescriptor cacheDescriptorTable[56] = {
    {0xEC, 24 * MiB},  {0xEB, 18 * MiB},  {0x4D, 16 * MiB},  {0xEA, 12 * MiB},
    {0x4C, 12 * MiB},  {0xE4, 8 * MiB},   {0xDE, 8 * MiB},   {0x4B, 8 * MiB},
    {0x47, 8 * MiB},   {0x4E, 6 * MiB},   {0x4A, 6 * MiB},   {0xE3, 4 * MiB},
    {0xDD, 4 * MiB},   {0xD8, 4 * MiB},   {0x49, 4 * MiB},   {0x29, 4 * MiB},
    {0x46, 4 * MiB},   {0x48, 3 * MiB},   {0xE2, 2 * MiB},   {0xDC, 2 * MiB},
    {0xD7, 2 * MiB},   {0xD2, 2 * MiB},   {0x25, 2 * MiB},   {0x7D, 2 * MiB},
    {0x85, 2 * MiB},   {0x45, 2 * MiB},   {0xD6, 1 * MiB},   {0xD1, 1 * MiB},
    {0x23, 1 * MiB},   {0x87, 1 * MiB},   {0x7C, 1 * MiB},   {0x78, 1 * MiB},
    {0x84, 1 * MiB},   {0x44, 1 * MiB},   {0xD0, 512 * KiB}, {0x22, 512 * KiB},
    {0x7B, 512 * KiB}, {0x80, 512 * KiB}, {0x86, 512 * KiB}, {0x3E, 512 * KiB},
    {0x7F, 512 * KiB}, {0x83, 512 * KiB}, {0x43, 512 * KiB}, {0x3D, 384 * KiB},
    {0x21, 256 * KiB}, {0x7A, 256 * KiB}, {0x82, 256 * KiB}, {0x3C, 256 * KiB},
    {0x3F, 256 * KiB}, {0x42, 256 * KiB}, {0x3A, 192 * KiB}, {0x79, 128 * KiB},
    {0x39, 128 * KiB}, {0x3B, 128 * KiB}, {0x41, 128 * KiB}, {0, 0}};

namespace
{
// The descriptor bytes that one leaf-2 query reports.
struct Leaf2Descriptors
{
    std::uint8_t bytes[15];
    int count = 0;

    bool reports(std::uint32_t descriptor) const noexcept
    {
        for (int i = 0; i < count; ++i)
            if (bytes[i] == (descriptor & 0xff))
                return true;
        return false;
    }
};

// False when leaf 2 needs more than one query (only the single-query form is handled).
bool readLeaf2(Leaf2Descriptors& out) noexcept
{
    std::uint32_t regs[4];
    cpuidQuery(regs, 2, 0);
    if ((regs[0] & 0xff) != 1)
        return false;
    for (int r = 0; r < 4; ++r)
    {
        if ((regs[r] & 0x80000000u) != 0)
            continue; // this register carries no descriptors
        for (int b = r == 0 ? 1 : 0; b < 4; ++b)
            out.bytes[out.count++] = static_cast<std::uint8_t>(regs[r] >> (8 * b));
    }
    return out.count > 0;
}

// Size of the first table entry whose descriptor leaf 2 reports, walking no further than the
// entries of at least `smallest` bytes (the table is sorted by descending size); -1 for none.
int firstReportedCache(const CacheDescriptor* table, std::uint32_t smallest) noexcept
{
    Leaf2Descriptors reported;
    if (!readLeaf2(reported))
        return -1;
    for (const CacheDescriptor* entry = table; entry->descriptor != 0 && entry->bytes >= smallest;
         ++entry)
        if (reported.reports(entry->descriptor))
            return static_cast<int>(entry->bytes);
    return -1;
}

// Largest data or unified cache that leaf 4 lists, or 0.
int largestLeaf4Cache() noexcept
{
    int largest = 0;
    for (std::uint32_t subLeaf = 0; subLeaf < 32; ++subLeaf)
    {
        std::uint32_t regs[4];
        cpuidQuery(regs, 4, subLeaf);
        const std::uint32_t type = regs[0] & 0x1f;
        if (type == 0)
            break;
        if (type == 2)
            continue; // instruction cache
        const std::uint32_t ways = (regs[1] >> 22) + 1;
        const std::uint32_t partitions = ((regs[1] >> 12) & 0x3ff) + 1;
        const std::uint32_t lineSize = (regs[1] & 0xfff) + 1;
        const std::uint32_t sets = regs[2] + 1;
        const auto size = static_cast<int>(ways * partitions * lineSize * sets);
        if (size > largest)
            largest = size;
    }
    return largest;
}

// The determined (size, status) pair in one word so that racing first callers can never see
// one half without the other. The status 1 means "not yet determined".
struct CacheAnswer
{
    int bytes;
    int status;
};

constexpr std::uint64_t pack(CacheAnswer answer)
{
    return (std::uint64_t(static_cast<std::uint32_t>(answer.status)) << 32) |
           static_cast<std::uint32_t>(answer.bytes);
}

constexpr CacheAnswer unpack(std::uint64_t word)
{
    return {static_cast<int>(static_cast<std::uint32_t>(word)),
            static_cast<int>(static_cast<std::uint32_t>(word >> 32))};
}

constexpr int notDetermined = 1;
constexpr std::uint64_t undeterminedAnswer = pack({-1, notDetermined});
std::atomic<std::uint64_t> largestCacheAnswer{undeterminedAnswer};

CacheAnswer determineLargestCache() noexcept
{
    if (cpuHasCpuid() == 0)
        return {-1, vecWarnCpuUnsupported};
    const int maxLeaf = cpuidMaxLeaf();
    if (maxLeaf < 2 || cpuIsGenuineIntel() == 0)
        return {-1, vecWarnCpuUnsupported};
    if (maxLeaf < 4)
    {
        const int size = cacheSizeFromDescriptors(cacheDescriptorTable);
        return size < 0 ? CacheAnswer{0, vecWarnNoCacheInfo} : CacheAnswer{size, vecOk};
    }
    const int size = largestLeaf4Cache();
    return size == 0 ? CacheAnswer{0, vecWarnNoCacheInfo} : CacheAnswer{size, vecOk};
}
} // namespace

int largestCacheSize(int* bytes) noexcept
{
    if (bytes == nullptr)
        return vecErrNullPointer;
    CacheAnswer answer = unpack(largestCacheAnswer.load(std::memory_order_relaxed));
    if (answer.status == notDetermined)
    {
        // Racing first callers determine the same answer; no lock is needed.
        answer = determineLargestCache();
        largestCacheAnswer.store(pack(answer), std::memory_order_relaxed);
    }
    *bytes = answer.bytes;
    return answer.status;
}

int cacheSizeFromDescriptors(const CacheDescriptor* table) noexcept
{
    return firstReportedCache(table, 0);
}

int descriptorCacheSize() noexcept
{
    if (cpuIsGenuineIntel() == 0)
        return -1;
    return firstReportedCache(cacheDescriptorTable, 512 * KiB);
}

void largestCacheReset() noexcept
{
    largestCacheAnswer.store(undeterminedAnswer, std::memory_order_relaxed);
}
