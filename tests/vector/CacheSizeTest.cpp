// The largest-cache query (leaf 4, leaf 2) and the descriptor lookup of the SSE kernels.

#include "VecTestSupport.h"
#include "vector/CacheSize.h"
#include "vector/VecOps.h"

namespace
{
// A fixture that describes the fake processor with a chosen highest standard leaf and vendor, then
// installs it. Tests then add CPUID leaves with setLeaf before asking.
class CacheSizeTest : public VecLibraryTest
{
protected:
    void use(std::uint32_t maxLeaf, const std::string& vendor = "GenuineIntel")
    {
        ProcessorModel model;
        model.maxLeaf = maxLeaf;
        model.vendor = vendor;
        describe(fake, model);
        useProcessor(fake);
    }

    FakeProcessor fake;
};

struct Answer
{
    int status;
    int bytes;
};

// The preset 12345 shows whether largestCacheSize wrote its output. The failing cases expect 0 or
// -1, so it writes in those cases too.
Answer askLargest()
{
    int bytes = 12345;
    const int status = largestCacheSize(&bytes);
    return {status, bytes};
}

TEST_F(CacheSizeTest, LargestOfTheLeafFourCaches)
{
    use(0xd);
    // The size is ways × line size × sets, here 8 × 64 × 64 = 32768 bytes. The first argument is
    // the type that the comments name: 1 data, 2 instruction, 3 unified.
    fake.setLeaf(4, 0, leaf4Cache(1, 8, 64, 64));        // 32 KiB data
    fake.setLeaf(4, 1, leaf4Cache(2, 8, 64, 64));        // 32 KiB instruction
    fake.setLeaf(4, 2, leaf4Cache(3, 4, 64, 1024));      // 256 KiB unified
    // Raw registers hold each count minus one: (15+1) ways × (63+1) bytes × (8191+1) sets = 16 ×
    // 64 × 8192 = 8388608, the expected answer.
    fake.setLeaf(4, 3, {3, (15u << 22) | 63u, 8191, 0}); // 16 ways, 64-byte lines, 8192 sets
    const Answer answer = askLargest();
    EXPECT_EQ(answer.status, vecOk);
    EXPECT_EQ(answer.bytes, 8388608);
    EXPECT_EQ(fake.timesAsked(4), 5); // sub-leaf 4 has type 0 and ends the list
}

TEST_F(CacheSizeTest, InstructionCachesOnlyOrAnEmptyListGiveNoSize)
{
    // Runs once with only an instruction cache and once with no leaf-4 entries. Each run resets
    // the library's answer and installs a fresh fake, and both must report no cache information
    // with 0 bytes.
    for (bool onlyInstruction : {true, false})
    {
        vecResetForTesting();
        FakeProcessor processor;
        ProcessorModel model;
        describe(processor, model);
        if (onlyInstruction)
            processor.setLeaf(4, 0, leaf4Cache(2, 8, 64, 64));
        useProcessor(processor);
        const Answer answer = askLargest();
        EXPECT_EQ(answer.status, vecWarnNoCacheInfo);
        EXPECT_EQ(answer.bytes, 0);
    }
}

TEST_F(CacheSizeTest, LeafTwoDescriptorsBelowLeafFour)
{
    struct Case
    {
        const char* description;
        std::uint32_t maxLeaf;
        FakeProcessor::Registers leaf2;
        Answer expected;
    };
    // The low byte of EAX is the number of leaf-2 queries, so the case that asks for two gets no
    // size. Each case has a highest leaf of 2 or 3, so leaf 4 lies beyond it and must never be
    // asked.
    const Case cases[] = {
        {"0x2C, 0x30 and 0x7D", 3, {0x00302c01, 0x7d, 0, 0}, {vecOk, 2097152}},
        {"largest of several listed", 2, {0x00224901, 0x7d000000, 0, 0}, {vecOk, 4194304}},
        {"0xFF and first-level descriptors only",
         2,
         {0x00ff2c01, 0x30, 0x66, 0},
         {vecWarnNoCacheInfo, 0}},
        {"two queries needed", 2, {0x00490002, 0, 0, 0}, {vecWarnNoCacheInfo, 0}},
        {"bit 31 marks a register without descriptors",
         3,
         {0x80490001, 0x80000049, 0, 0x7d},
         {vecOk, 2097152}},
        {"0xDD counts as 4 MiB", 3, {0x0000dd01, 0, 0, 0}, {vecOk, 4194304}},
    };
    for (const Case& c : cases)
    {
        vecResetForTesting();
        use(c.maxLeaf);
        fake.setLeaf(2, 0, c.leaf2);
        const Answer answer = askLargest();
        EXPECT_EQ(answer.status, c.expected.status) << c.description;
        EXPECT_EQ(answer.bytes, c.expected.bytes) << c.description;
        EXPECT_EQ(fake.timesAsked(4), 0) << c.description;
    }
}

TEST_F(CacheSizeTest, ProcessorsThatCannotBeAskedAreNeverAskedAgain)
{
    struct Case
    {
        const char* description;
        std::uint32_t maxLeaf;
        const char* vendor;
        bool cpuid;
    };
    // Without CPUID, with a non-Intel vendor, or with a highest leaf of 1, leaves 2 and 4 are
    // never asked even though they are set. The call returns vecWarnCpuUnsupported with -1 bytes.
    const Case cases[] = {{"another vendor", 0xd, "AuthenticAMD", true},
                          {"highest leaf 1", 1, "GenuineIntel", true},
                          {"no CPUID", 0xd, "GenuineIntel", false}};
    for (const Case& c : cases)
    {
        vecResetForTesting();
        use(c.maxLeaf, c.vendor);
        fake.cpuidPresent = c.cpuid;
        fake.setLeaf(2, 0, {0x0000dd01, 0, 0, 0});
        fake.setLeaf(4, 0, leaf4Cache(3, 16, 64, 8192));
        const Answer first = askLargest();
        EXPECT_EQ(first.status, vecWarnCpuUnsupported) << c.description;
        EXPECT_EQ(first.bytes, -1) << c.description;
        EXPECT_EQ(fake.timesAsked(2) + fake.timesAsked(4), 0) << c.description;
        const int queries = fake.totalQueries();
        // The second call adds no query at all, because the unsupported answer is kept.
        const Answer second = askLargest();
        EXPECT_EQ(second.status, vecWarnCpuUnsupported) << c.description;
        EXPECT_EQ(second.bytes, -1) << c.description;
        EXPECT_EQ(fake.totalQueries(), queries) << c.description;
    }
}

TEST_F(CacheSizeTest, TheFirstAnswerStandsForTheProcessLife)
{
    use(0xd);
    // A null pointer returns its error before any query, so the answer is still undetermined for
    // the next call.
    EXPECT_EQ(largestCacheSize(nullptr), vecErrNullPointer);
    EXPECT_EQ(fake.totalQueries(), 0); // a null pointer determines nothing
    const Answer failed = askLargest();
    EXPECT_EQ(failed.status, vecWarnNoCacheInfo);
    // This leaf is added after the first answer, and the kept no-information result still wins.
    fake.setLeaf(4, 0, leaf4Cache(3, 16, 64, 8192));
    const Answer again = askLargest();
    EXPECT_EQ(again.status, vecWarnNoCacheInfo);
    EXPECT_EQ(again.bytes, 0);
}

TEST_F(CacheSizeTest, DescriptorLookupAsksAtEveryCallAndOnlyIntel)
{
    use(0xd);
    // Each call asks leaf 2 again, unlike largestCacheSize, which keeps its first answer.
    fake.setLeaf(2, 0, {0x00ff2201, 0, 0x4e, 0});
    EXPECT_EQ(descriptorCacheSize(), 6291456);
    EXPECT_EQ(descriptorCacheSize(), 6291456);
    EXPECT_EQ(fake.timesAsked(2), 2);

    fake.setLeaf(2, 0, {0x0000ff01, 0x3d3a, 0, 0}); // 384 KiB and 192 KiB: not in this table
    EXPECT_EQ(descriptorCacheSize(), -1);
    // The full descriptor table does know 384 KiB, the larger of the two sizes.
    EXPECT_EQ(cacheSizeFromDescriptors(cacheDescriptorTable), 393216);

    fake.setVendor("AuthenticAMD");
    // The query counts are cleared so the check below can prove a non-Intel vendor is never asked.
    fake.forgetQueries();
    EXPECT_EQ(descriptorCacheSize(), -1);
    EXPECT_EQ(fake.timesAsked(2), 0);
}

// The SSE kernels' lookup knows exactly the caches of 512 KiB and more that the leaf-2 table
// lists; every descriptor is tried alone.
TEST_F(CacheSizeTest, DescriptorLookupStopsBelow512KiB)
{
    use(0xd);
    int entries = 0;
    for (const CacheDescriptor* entry = cacheDescriptorTable; entry->descriptor != 0; ++entry)
    {
        ++entries;
        // Byte 0 of EAX asks for one query and byte 1 holds the descriptor. The table ends at a
        // zero descriptor, and 55 entries are expected before it.
        fake.setLeaf(2, 0, {0x01 | (entry->descriptor << 8), 0, 0, 0});
        const auto bytes = static_cast<int>(entry->bytes);
        EXPECT_EQ(cacheSizeFromDescriptors(cacheDescriptorTable), bytes) << entry->descriptor;
        // descriptorCacheSize answers only sizes of 524288 bytes (512 KiB) and up, and returns -1
        // for smaller ones.
        EXPECT_EQ(descriptorCacheSize(), bytes >= 524288 ? bytes : -1) << entry->descriptor;
    }
    EXPECT_EQ(entries, 55);
}

TEST(CacheTables, DescriptorsRunFromTheLargestCacheDown)
{
    // Starts at the second entry so that each entry is compared with the one before it, and sizes
    // must never grow down the table.
    for (const CacheDescriptor* entry = cacheDescriptorTable + 1; entry->descriptor != 0; ++entry)
        EXPECT_LE(entry->bytes, entry[-1].bytes) << entry->descriptor;
}
} // namespace
