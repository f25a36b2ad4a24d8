// Copy and zero-fill at every level: byte-count boundaries, alignments, streaming paths.

#include "VecTestSupport.h"
#include "vector/AvxBytes.h"
#include "vector/VecLevel.h"
#include "vector/VecOps.h"

#include <string>
#include <tuple>

namespace
{
using CopyBytesRoutine = void (*)(const void*, void*, int) noexcept;
using ZeroBytesRoutine = void (*)(void*, int) noexcept;

// Indexed directly by level number, so entry i must be the kernel of level i; the tests call these
// kernels with byte counts, bypassing vecCopy's argument checks.
const CopyBytesRoutine copyBytesAt[] = {
    VecKernels<cpuLevelPortable>::copyBytes, VecKernels<cpuLevelSse2>::copyBytes,
    VecKernels<cpuLevelSsse3>::copyBytes,    VecKernels<cpuLevelSse42>::copyBytes,
    VecKernels<cpuLevelAvx>::copyBytes,      VecKernels<cpuLevelAvx2>::copyBytes};

// Same indexing rule as copyBytesAt.
const ZeroBytesRoutine zeroBytesAt[] = {
    VecKernels<cpuLevelPortable>::zeroBytes, VecKernels<cpuLevelSse2>::zeroBytes,
    VecKernels<cpuLevelSsse3>::zeroBytes,    VecKernels<cpuLevelSse42>::zeroBytes,
    VecKernels<cpuLevelAvx>::zeroBytes,      VecKernels<cpuLevelAvx2>::zeroBytes};

// Whether a test runs on the processor already in use or on a fake Intel processor with small
// caches.
enum class Processor
{
    real,
    smallCacheIntel
};

// For tests that loop over levels themselves and skip single levels instead of the whole test.
bool levelRunnable(int level)
{
    const auto& runnable = runnableLevels();
    return std::find(runnable.begin(), runnable.end(), level) != runnable.end();
}

class VecCopyZeroTest : public VecLibraryTest,
                        public ::testing::WithParamInterface<std::tuple<int, Processor>>
{
protected:
    void SetUp() override
    {
        level = std::get<0>(GetParam());
        if (!levelRunnable(level))
            GTEST_SKIP() << "level needs instructions this processor lacks";
        // Only the small-cache variant installs the fake; real installs nothing.
        if (std::get<1>(GetParam()) == Processor::smallCacheIntel)
        {
            describeSmallCacheIntel(fake);
            useProcessor(fake);
        }
        forceLevel(level);
    }

    int level = 0;
    FakeProcessor fake;
};

// Rounds bytes up to whole 32-bit words, so 15 bytes ask for 4 values, with the fixed seed 11.
std::vector<std::uint32_t> pattern(std::size_t bytes)
{
    return testValues((bytes + 3) / 4, 11);
}

TEST_P(VecCopyZeroTest, CopiesEveryByteCountBoundaryAtEveryDestinationAlignment)
{
    // Counts sit on both sides of each boundary, such as 63 and 64, 0x3fff and 0x4000, 0x400000
    // and 0x400001, and include counts that are not multiples of 4.
    const int counts[] = {1,      3,       4,       15,      16,       63,       64,      79,
                          80,     127,     128,     255,     256,      0x3fff,   0x4000,  0x7fff,
                          0x8000, 0x20000, 0x20001, 0xfffff, 0x100000, 0x400000, 0x400001};
    for (int count : counts)
    {
        const auto bytes = static_cast<std::size_t>(count);
        GuardedBuffer src(bytes, 0), dst(bytes, 0);
        const auto values = pattern(bytes);
        // Each count runs 64 destination offsets × 3 source offsets.
        for (std::size_t dstOffset = 0; dstOffset < 64; ++dstOffset)
        {
            // The source shares the destination's alignment, lies 4, 8 or 12 bytes off it, or
            // is not even 4-byte aligned relative to it.
            const std::size_t srcOffsets[] = {dstOffset, (dstOffset + 4 + 4 * (dstOffset % 3)) % 64,
                                              (dstOffset * 37 + 11) % 64};
            // For dstOffset 5 the sources are 5, 17 (12 bytes off, as 5 % 3 is 2) and 4.
            for (std::size_t srcOffset : srcOffsets)
            {
                src.moveTo(srcOffset);
                src.setBits(values);
                dst.moveTo(dstOffset);
                copyBytesAt[level](src.bytes(), dst.bytes(), count);
                ASSERT_EQ(std::memcmp(src.bytes(), dst.bytes(), bytes), 0)
                    << count << " bytes, dst offset " << dstOffset << ", src offset " << srcOffset;
                // The guard bytes show whether a kernel wrote past either end of the count.
                ASSERT_TRUE(dst.untouchedOutside(bytes))
                    << count << " bytes, dst offset " << dstOffset;
            }
        }
    }
}

TEST_P(VecCopyZeroTest, ZeroFillsEveryByteCountBoundaryAtEveryDestinationAlignment)
{
    const int counts[] = {1,   3,   4,      7,      8,       15,      16,       63,       64,
                          255, 256, 0x7fff, 0x8000, 0x80000, 0x80001, 0x100000, 0x200000, 0x200001};
    for (int count : counts)
    {
        const auto bytes = static_cast<std::size_t>(count);
        GuardedBuffer dst(bytes, 0);
        const std::vector<unsigned char> zeros(bytes, 0);
        for (std::size_t offset = 0; offset < 64; ++offset)
        {
            dst.moveTo(offset);
            // Called directly with a byte count, so counts such as 7 reach tails shorter than a
            // float.
            zeroBytesAt[level](dst.bytes(), count);
            ASSERT_EQ(std::memcmp(dst.bytes(), zeros.data(), bytes), 0)
                << count << " bytes, offset " << offset;
            ASSERT_TRUE(dst.untouchedOutside(bytes)) << count << " bytes, offset " << offset;
        }
    }
}

// Through the dispatcher: element counts, any destination address (also not a multiple of 4).
TEST_P(VecCopyZeroTest, VecCopyAndZeroAtEveryDestinationOffset)
{
    const int lengths[] = {1, 2, 3, 4, 15, 16, 17, 63, 64, 65, 0xfff, 0x1000, 0x2000, 0x8001};
    for (int n : lengths)
    {
        const std::size_t bytes = 4 * static_cast<std::size_t>(n);
        // The source stays at offset 4 while the destination visits all 64 offsets, so most pairs
        // differ in alignment.
        GuardedBuffer src(bytes, 4), dst(bytes, 0);
        src.setBits(pattern(bytes));
        for (std::size_t offset = 0; offset < 64; ++offset)
        {
            dst.moveTo(offset);
            ASSERT_EQ(vecCopy(src.floats(), dst.floats(), n), vecOk);
            ASSERT_EQ(std::memcmp(src.bytes(), dst.bytes(), bytes), 0) << n << " at " << offset;
            ASSERT_TRUE(dst.untouchedOutside(bytes));
            // k 0 takes the shortcut that writes +0 bits, so zero-filling also runs through the
            // dispatcher.
            ASSERT_EQ(vecMulConst(src.floats(), 0.0f, dst.floats(), n), vecOk);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(dst.bitsAt(i), 0u) << n << " at " << offset;
            ASSERT_TRUE(dst.untouchedOutside(bytes));
        }
    }
}

TEST_P(VecCopyZeroTest, CopyOntoItselfLeavesTheArrayUnchanged)
{
    // The longest length is 0x400040 bytes, copied with source and destination at the same
    // address.
    const int lengths[] = {1, 40, 0x1000, 0x2000, 0x40000, 0x100010};
    for (int n : lengths)
        for (std::size_t offset : {0, 4, 20, 1})
        {
            const std::size_t bytes = 4 * static_cast<std::size_t>(n);
            GuardedBuffer array(bytes, offset);
            const auto values = pattern(bytes);
            array.setBits(values);
            ASSERT_EQ(vecCopy(array.floats(), array.floats(), n), vecOk);
            ASSERT_EQ(array.bits(n), values) << n << " at " << offset;
            ASSERT_TRUE(array.untouchedOutside(bytes));
        }
}

// Runs every level both on this processor and on the small-cache fake, named like
// Level3SmallCacheIntel.
INSTANTIATE_TEST_SUITE_P(
    AllLevels, VecCopyZeroTest,
    ::testing::Combine(::testing::ValuesIn(allLevels),
                       ::testing::Values(Processor::real, Processor::smallCacheIntel)),
    [](const auto& info)
    {
        return "Level" + std::to_string(std::get<0>(info.param)) +
               (std::get<1>(info.param) == Processor::real ? "ThisProcessor" : "SmallCacheIntel");
    });

class VecCopyRoutesTest : public VecLibraryTest
{
};

TEST_F(VecCopyRoutesTest, AnotherVendorNeverStreamsAtLevelsOneToThree)
{
    // The cache leaves stay as describeSmallCacheIntel set them and only the vendor in leaf 0
    // changes, so any difference in behaviour comes from the vendor alone.
    FakeProcessor amd;
    describeSmallCacheIntel(amd);
    amd.setVendor("AuthenticAMD");
    useProcessor(amd);
    const int count = 0x100000;
    GuardedBuffer src(count, 0), dst(count, 0);
    src.setBits(pattern(count));
    const std::vector<unsigned char> zeros(count, 0);
    // Each runnable level among 1 to 3 must still copy and zero-fill the 1 MiB correctly.
    for (int level : {cpuLevelSse2, cpuLevelSsse3, cpuLevelSse42})
    {
        if (!levelRunnable(level))
            continue;
        dst.clear();
        copyBytesAt[level](src.bytes(), dst.bytes(), count);
        EXPECT_EQ(std::memcmp(src.bytes(), dst.bytes(), count), 0) << "level " << level;
        zeroBytesAt[level](dst.bytes(), count);
        EXPECT_EQ(std::memcmp(dst.bytes(), zeros.data(), count), 0) << "level " << level;
    }
    // Leaf 0 is queried, but leaf 2 never is.
    EXPECT_GT(amd.timesAsked(0), 0);
    EXPECT_EQ(amd.timesAsked(2), 0);

    // The same copies on an Intel processor do look at the cache descriptors.
    FakeProcessor intel;
    // A fresh fake, so its query log starts empty.
    describeSmallCacheIntel(intel);
    useProcessor(intel);
    copyBytesAt[cpuLevelSse2](src.bytes(), dst.bytes(), count);
    EXPECT_GT(intel.timesAsked(2), 0);
}

// Level 3 picks its direction from the 4-KiB page distance of two aligned pointers, level 5
// its backward copy or string move; every choice copies the same bytes.
TEST_F(VecCopyRoutesTest, EveryPageDistanceCopiesTheSameBytes)
{
    struct PageCase
    {
        int level;
        int bytes;
        std::size_t srcOffset;
        std::size_t dstOffset;
    };
    // The offsets pair near distances (16, 64, 160, 176) with distances close to a page (3936,
    // 3952, 4001) in both directions, plus equal offsets; the odd sizes 0x4025 and 0x900d leave
    // partial tails.
    const PageCase cases[] = {{cpuLevelSse42, 0x4025, 16, 0},   {cpuLevelSse42, 0x4025, 160, 0},
                              {cpuLevelSse42, 0x4025, 176, 0},  {cpuLevelSse42, 0x4025, 0, 0},
                              {cpuLevelSse42, 0x4025, 0, 16},   {cpuLevelSse42, 0x4025, 0, 3952},
                              {cpuLevelSse42, 0x4025, 0, 3936}, {cpuLevelAvx2, 0x900d, 0, 0},
                              {cpuLevelAvx2, 0x900d, 0, 64},    {cpuLevelAvx2, 0x900d, 3, 150},
                              {cpuLevelAvx2, 0x900d, 0, 160},   {cpuLevelAvx2, 0x900d, 64, 0},
                              {cpuLevelAvx2, 0x900d, 1, 4001},  {cpuLevelAvx, 0x900d, 2, 4001}};
    for (const auto& c : cases)
    {
        if (!levelRunnable(c.level))
            continue;
        GuardedBuffer src(c.bytes, c.srcOffset, 4096), dst(c.bytes, c.dstOffset, 4096);
        src.setBits(pattern(c.bytes));
        copyBytesAt[c.level](src.bytes(), dst.bytes(), c.bytes);
        EXPECT_EQ(std::memcmp(src.bytes(), dst.bytes(), c.bytes), 0)
            << "level " << c.level << ", src " << c.srcOffset << ", dst " << c.dstOffset;
        EXPECT_TRUE(dst.untouchedOutside(c.bytes));
    }
}

TEST_F(VecCopyRoutesTest, StringMoveRestoresTheDirectionFlag)
{
    const int count = 0x9003;
    for (std::size_t srcOffset : {0, 1, 2, 3})
    {
        GuardedBuffer src(count, srcOffset), dst(count, 1);
        src.setBits(pattern(count));
        std::uint64_t flags = 0;
        // Sets the direction flag before the call; the check afterwards expects it still set, so
        // the routine must put back the caller's flag rather than leave it cleared.
        asm volatile("std" ::: "memory");
        copyBytesStringMove(src.bytes(), dst.bytes(), count);
        // RSP steps 128 bytes down before pushfq so the push does not overwrite the red zone below
        // the stack pointer that compiled code may be using; cld then clears the flag again, as
        // the x86-64 ABI expects on return to compiled code.
        asm volatile("lea -128(%%rsp), %%rsp\n\tpushfq\n\tpopq %0\n\tlea 128(%%rsp), %%rsp\n\tcld"
                     : "=r"(flags)
                     :
                     : "memory");
        // Bit 10 of RFLAGS is the direction flag.
        EXPECT_NE(flags & (1u << 10), 0u) << "direction flag not restored";
        EXPECT_EQ(std::memcmp(src.bytes(), dst.bytes(), count), 0) << "src offset " << srcOffset;
        EXPECT_TRUE(dst.untouchedOutside(count));
    }
}

TEST(VecByteChunks, CountsAboveTheIntByteRangeAreSplit)
{
    struct ChunkCase
    {
        int n;
        std::vector<std::pair<std::size_t, int>> chunks;
    };
    // n counts floats and chunks are in bytes. 0x1fffffff floats are 0x7ffffffc bytes and fit one
    // int; 0x20000000 floats are 0x80000000 bytes, above INT_MAX, so a 0x20-byte remainder follows
    // one full chunk, which puts vecChunkBytes at 0x7fffffe0. For 0x7fffffff floats, four full
    // chunks leave 0x1fffffffc - 0x1ffffff80 = 0x7c = 0x1f × 4 bytes.
    const ChunkCase cases[] = {
        {1, {{0, 4}}},
        {0x1fffffff, {{0, 0x7ffffffc}}},
        {0x20000000, {{0, vecChunkBytes}, {vecChunkBytes, 0x20}}},
        {0x7fffffff,
         {{0, vecChunkBytes},
          {std::size_t(vecChunkBytes), vecChunkBytes},
          {2 * std::size_t(vecChunkBytes), vecChunkBytes},
          {3 * std::size_t(vecChunkBytes), vecChunkBytes},
          {4 * std::size_t(vecChunkBytes), 0x1f * 4}}},
    };
    for (const auto& c : cases)
    {
        std::vector<std::pair<std::size_t, int>> seen;
        // The callback receives the byte offset and byte count of each chunk, in order.
        vecForEachByteChunk(c.n, [&seen](std::size_t offset, int bytes)
                            { seen.emplace_back(offset, bytes); });
        EXPECT_EQ(seen, c.chunks) << "n " << c.n;
        std::size_t total = 0;
        for (const auto& chunk : seen)
            total += static_cast<std::size_t>(chunk.second);
        // Together the chunks must cover exactly 4 × n bytes.
        EXPECT_EQ(total, 4 * static_cast<std::size_t>(c.n));
    }
}
} // namespace
