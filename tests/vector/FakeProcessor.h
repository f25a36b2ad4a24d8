/*
 * Stands in for the processor behind CpuIdentification in tests: cpuid answers from a table keyed
 * by leaf and subleaf, reading zeros for any entry not set, and every query and XCR0 read is
 * logged in mutable members so the const overrides can record them. Tests fill the table entry by
 * entry or through describe, which copies a ProcessorModel's vendor, limits, signature and feature
 * words into leaves 0, 1, 7, 0x80000000 and 0x80000001, with cpubits supplying the feature masks.
 * leaf4Cache encodes one cache descriptor, and describeSmallCacheIntel combines describe with leaf
 * 2 and leaf 4 entries. Because setLeaf replaces all four registers, edits made through leaf() or
 * setVendor survive only if no later setLeaf names the same entry.
 */
#pragma once

#include "vector/CpuId.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

/** A processor that answers CPUID from a table (unlisted leaves read as zeros) and records
    every leaf it is asked for. */
class FakeProcessor : public CpuIdentification
{
public:
    using Registers = std::array<std::uint32_t, 4>;

    // Only reported through hasCpuid; cpuid still answers from the table when this is false.
    bool cpuidPresent = true;
    // Returned by readXcr0; describe overwrites it from the model.
    std::uint64_t xcr0 = 0x7;

    // Replaces all four registers of the entry, erasing anything written into it earlier through
    // leaf() or setVendor.
    void setLeaf(std::uint32_t leaf, std::uint32_t subLeaf, Registers registers)
    {
        leaves[{leaf, subLeaf}] = registers;
    }

    // Uses map operator[], so asking for an unlisted leaf inserts a zero entry that later cpuid
    // calls will find; callers edit single registers through the returned reference.
    Registers& leaf(std::uint32_t leaf, std::uint32_t subLeaf = 0)
    {
        return leaves[{leaf, subLeaf}];
    }

    /** Writes a 12-character vendor string into leaf 0 (EBX, EDX, ECX). */
    void setVendor(const std::string& vendor)
    {
        // Packs four characters little-endian, the first into the low byte: for "GenuineIntel",
        // word(0) is built from "Genu" with 'G' in bits 0 to 7. at() throws std::out_of_range for
        // a string shorter than 12 characters.
        auto word = [&vendor](int i)
        {
            std::uint32_t w = 0;
            for (int b = 0; b < 4; ++b)
                w |= std::uint32_t(static_cast<unsigned char>(vendor.at(4 * i + b))) << (8 * b);
            return w;
        };
        Registers& regs = leaf(0);
        // The vendor comes back in EBX, EDX, ECX order, so the second word goes to index 3 and the
        // third to index 2.
        regs[1] = word(0);
        regs[3] = word(1);
        regs[2] = word(2);
    }

    // Counts queries for the leaf over all its subleaves: leaf 4 asked for subleaves 0 and 1
    // counts 2.
    int timesAsked(std::uint32_t leafNumber) const
    {
        int count = 0;
        for (const auto& query : queries)
            count += query.first == leafNumber ? 1 : 0;
        return count;
    }

    int totalQueries() const { return static_cast<int>(queries.size()); }
    int xcr0Reads() const { return xcr0ReadCount; }

    // Clears the query log and the XCR0 count but keeps the table.
    void forgetQueries()
    {
        queries.clear();
        xcr0ReadCount = 0;
    }

    bool hasCpuid() const noexcept override { return cpuidPresent; }

    void cpuid(std::uint32_t regs[4], std::uint32_t leafNumber,
               std::uint32_t subLeaf) const noexcept override
    {
        // Logged before the lookup, so leaves missing from the table are counted too.
        queries.emplace_back(leafNumber, subLeaf);
        // find, unlike leaf(), leaves the table unchanged when the key is missing.
        const auto found = leaves.find({leafNumber, subLeaf});
        for (int r = 0; r < 4; ++r)
            regs[r] = found == leaves.end() ? 0 : found->second[r];
    }

    std::uint64_t readXcr0() const noexcept override
    {
        ++xcr0ReadCount;
        return xcr0;
    }

private:
    std::map<std::pair<std::uint32_t, std::uint32_t>, Registers> leaves;
    mutable std::vector<std::pair<std::uint32_t, std::uint32_t>> queries;
    mutable int xcr0ReadCount = 0;
};

/** Register bits of a processor to build, by leaf. */
struct ProcessorModel
{
    std::string vendor = "GenuineIntel";
    std::uint32_t maxLeaf = 0xd;
    std::uint32_t maxExtendedLeaf = 0x80000008u;
    std::uint32_t signature = 0x806f8; // leaf 1 EAX
    std::uint32_t leaf1Ecx = 0;
    std::uint32_t leaf1Edx = 0;
    std::uint32_t leaf7Ebx = 0;
    std::uint32_t extendedEcx = 0; // leaf 0x80000001
    std::uint64_t xcr0 = 0x7;
};

namespace cpubits
{
constexpr std::uint32_t edxMmx = 1u << 23, edxSse = 1u << 25, edxSse2 = 1u << 26;
constexpr std::uint32_t ecxSse3 = 1u << 0, ecxPclmul = 1u << 1, ecxSsse3 = 1u << 9,
                        ecxFma = 1u << 12, ecxSse41 = 1u << 19, ecxSse42 = 1u << 20,
                        ecxMovbe = 1u << 22, ecxAes = 1u << 25, ecxOsxsave = 1u << 27,
                        ecxAvx = 1u << 28, ecxF16c = 1u << 29, ecxRdrand = 1u << 30;
constexpr std::uint32_t ebxBmi1 = 1u << 3, ebxAvx2 = 1u << 5, ebxBmi2 = 1u << 8,
                        ebxAvx512f = 1u << 16, ebxRdseed = 1u << 18, ebxAdx = 1u << 19,
                        ebxAvx512er = 1u << 27, ebxAvx512cd = 1u << 28, ebxSha = 1u << 29;
constexpr std::uint32_t extPrefetchw = 1u << 8;

constexpr std::uint32_t sseEdx = edxMmx | edxSse | edxSse2;
constexpr std::uint32_t sse42Ecx = ecxSse3 | ecxSsse3 | ecxSse41 | ecxSse42 | ecxMovbe;
constexpr std::uint32_t avxEcx = sse42Ecx | ecxOsxsave | ecxAvx;
constexpr std::uint32_t avx2Ecx = avxEcx | ecxFma;
constexpr std::uint32_t avx2Ebx = ebxAvx2 | ebxBmi1 | ebxBmi2;
} // namespace cpubits

// EAX of leaf 0 is written before setVendor, which fills only EBX, ECX and EDX of that entry; the
// other named leaves are replaced whole, while leaves not named here, such as 2 and 4, keep their
// entries.
inline void describe(FakeProcessor& processor, const ProcessorModel& model)
{
    processor.leaf(0)[0] = model.maxLeaf;
    processor.setVendor(model.vendor);
    processor.setLeaf(0x80000000u, 0, {model.maxExtendedLeaf, 0, 0, 0});
    processor.setLeaf(1, 0, {model.signature, 0, model.leaf1Ecx, model.leaf1Edx});
    processor.setLeaf(7, 0, {0, model.leaf7Ebx, 0, 0});
    processor.setLeaf(0x80000001u, 0, {0, 0, model.extendedEcx, 0});
    processor.xcr0 = model.xcr0;
}

/** A leaf-4 cache entry: type 1 data, 2 instruction, 3 unified. */
inline FakeProcessor::Registers leaf4Cache(std::uint32_t type, std::uint32_t ways,
                                           std::uint32_t lineSize, std::uint32_t sets)
{
    // EBX holds ways minus one from bit 22 and line size minus one in the low bits, ECX sets minus
    // one; leaf4Cache(3, 16, 64, 1024) describes 16 × 64 × 1024 bytes, 1 MiB.
    return {type, ((ways - 1) << 22) | (lineSize - 1), sets - 1, 0};
}

/** An Intel processor whose caches are small enough for the streaming paths to be reached:
    leaf 2 names a 512 KiB cache, leaf 4 a 1 MiB one. */
inline void describeSmallCacheIntel(FakeProcessor& processor)
{
    // The default model: GenuineIntel vendor and no feature bits in leaves 1 and 7. Subleaf 2 of
    // leaf 4 is not set, so it reads as zeros and its cache type is 0.
    describe(processor, {});
    processor.setLeaf(2, 0, {0x0000d001, 0, 0, 0});
    // 8 × 64 × 64 bytes: a 32 KiB data cache.
    processor.setLeaf(4, 0, leaf4Cache(1, 8, 64, 64));
    processor.setLeaf(4, 1, leaf4Cache(3, 16, 64, 1024));
}
