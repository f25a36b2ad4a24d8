#pragma once

#include <cstdint>

// Thin wrappers around the processor's identification instructions. Each call asks the
// processor afresh; nothing here caches. Only cpuHasCpuid is safe on a processor without
// CPUID.

/** Returns 1 if the ID bit (21) of the flags register can be toggled, else 0. */
int cpuHasCpuid() noexcept;
/** Executes CPUID with EAX = leaf, ECX = subLeaf; stores EAX, EBX, ECX, EDX into regs[0..3]. */
void cpuidQuery(std::uint32_t regs[4], std::uint32_t leaf, std::uint32_t subLeaf) noexcept;
/** EAX of leaf 0: the highest standard leaf. */
int cpuidMaxLeaf() noexcept;
/** 1 when leaf 0 spells "GenuineIntel" in EBX, EDX, ECX, else 0. */
int cpuIsGenuineIntel() noexcept;
/** 1 when leaf 1 reports OSXSAVE and AVX and XCR0 has the SSE and AVX state bits, else 0. */
int cpuOsSupportsAvx() noexcept;

/** A processor stand-in for tests: answers CPUID and XGETBV in place of the real one. */
class CpuIdentification
{
public:
    virtual ~CpuIdentification() = default;
    virtual bool hasCpuid() const noexcept = 0;
    virtual void cpuid(std::uint32_t regs[4], std::uint32_t leaf,
                       std::uint32_t subLeaf) const noexcept = 0;
    virtual std::uint64_t readXcr0() const noexcept = 0;
};

/** Routes the wrappers above to processor, or back to the real processor when null. */
void cpuUseProcessor(const CpuIdentification* processor) noexcept;
