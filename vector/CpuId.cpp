#include "vector/CpuId.h"

#include <atomic>

namespace
{
// Null in production: every wrapper then pays one well-predicted branch and asks the
// real processor.
std::atomic<const CpuIdentification*> replacementProcessor{nullptr};

const CpuIdentification* replacement() noexcept
{
    return replacementProcessor.load(std::memory_order_acquire);
}

constexpr std::uint64_t idFlag = 1u << 21;

bool realHasCpuid() noexcept
{
    // Flip the ID bit and see whether the change sticks. The stack pointer steps over the
    // red zone so the pushes cannot clobber data the compiler keeps there.
    std::uint64_t before = 0;
    std::uint64_t after = 0;
    asm volatile("lea -128(%%rsp), %%rsp\n\t"
                 "pushfq\n\t"
                 "popq %0\n\t"
                 "movq %0, %1\n\t"
                 "xorq %2, %1\n\t"
                 "pushq %1\n\t"
                 "popfq\n\t"
                 "pushfq\n\t"
                 "popq %1\n\t"
                 "pushq %0\n\t"
                 "popfq\n\t"
                 "lea 128(%%rsp), %%rsp"
                 : "=&r"(before), "=&r"(after)
                 : "r"(idFlag)
                 : "cc", "memory");
    return ((before ^ after) & idFlag) != 0;
}

void realCpuid(std::uint32_t regs[4], std::uint32_t leaf, std::uint32_t subLeaf) noexcept
{
    asm volatile("cpuid"
                 : "=a"(regs[0]), "=b"(regs[1]), "=c"(regs[2]), "=d"(regs[3])
                 : "a"(leaf), "c"(subLeaf));
}

std::uint64_t realXcr0() noexcept
{
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0u));
    return (std::uint64_t(high) << 32) | low;
}

constexpr std::uint32_t osxsaveAndAvx = (1u << 27) | (1u << 28);
} // namespace

void cpuUseProcessor(const CpuIdentification* processor) noexcept
{
    replacementProcessor.store(processor, std::memory_order_release);
}

int cpuHasCpuid() noexcept
{
    if (const auto* fake = replacement())
        return fake->hasCpuid() ? 1 : 0;
    return realHasCpuid() ? 1 : 0;
}

void cpuidQuery(std::uint32_t regs[4], std::uint32_t leaf, std::uint32_t subLeaf) noexcept
{
    if (const auto* fake = replacement())
        fake->cpuid(regs, leaf, subLeaf);
    else
        realCpuid(regs, leaf, subLeaf);
}

int cpuidMaxLeaf() noexcept
{
    std::uint32_t regs[4];
    cpuidQuery(regs, 0, 0);
    return static_cast<int>(regs[0]);
}

int cpuIsGenuineIntel() noexcept
{
    std::uint32_t regs[4];
    cpuidQuery(regs, 0, 0);
    // "Genu" in EBX, "ineI" in EDX, "ntel" in ECX, little-endian.
    return regs[1] == 0x756e6547u && regs[3] == 0x49656e69u && regs[2] == 0x6c65746eu ? 1 : 0;
}

int cpuOsSupportsAvx() noexcept
{
    std::uint32_t regs[4];
    cpuidQuery(regs, 1, 0);
    if ((regs[2] & osxsaveAndAvx) != osxsaveAndAvx)
        return 0;
    const auto* fake = replacement();
    const std::uint64_t xcr0 = fake != nullptr ? fake->readXcr0() : realXcr0();
    constexpr std::uint64_t sseAndAvxState = 0x6;
    return (xcr0 & sseAndAvxState) == sseAndAvxState ? 1 : 0;
}
