// Sources placed flush against inaccessible pages: any read outside the source range faults.

#include "VecTestSupport.h"
#include "vector/VecLevel.h"
#include "vector/VecOps.h"

#include <sys/mman.h>
#include <unistd.h>

namespace
{
/** Memory with an inaccessible page right before and right after the usable pages. */
class FencedPages
{
public:
    // Rounds the request up to whole pages: with 4096-byte pages, 68 bytes become 4096 usable and
    // 12288 mapped. The whole span is mapped inaccessible first, then only the middle pages are
    // opened for reading and writing.
    explicit FencedPages(std::size_t bytes)
        : pageSize(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))),
          usable((bytes + pageSize - 1) / pageSize * pageSize), total(usable + 2 * pageSize)
    {
        void* p = mmap(nullptr, total, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // A failed mapping leaves base null, which valid() reports and the destructor uses to skip
        // munmap.
        base = p == MAP_FAILED ? nullptr : static_cast<unsigned char*>(p);
        if (base != nullptr)
            mprotect(base + pageSize, usable, PROT_READ | PROT_WRITE);
    }

    ~FencedPages()
    {
        if (base != nullptr)
            munmap(base, total);
    }

    // A copy would unmap the same span a second time.
    FencedPages(const FencedPages&) = delete;
    FencedPages& operator=(const FencedPages&) = delete;

    bool valid() const { return base != nullptr; }
    unsigned char* first() { return base + pageSize; }
    unsigned char* end() { return base + pageSize + usable; }

private:
    std::size_t pageSize;
    std::size_t usable;
    std::size_t total;
    unsigned char* base = nullptr;
};

class FencedSourceTest : public VecLibraryTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        // The level is checked against the runnable list before the fake processor is installed.
        const auto& runnable = runnableLevels();
        if (std::find(runnable.begin(), runnable.end(), GetParam()) == runnable.end())
            GTEST_SKIP() << "level needs instructions this processor lacks";
        // Small caches, so that the long copies take their streaming paths.
        describeSmallCacheIntel(fake);
        useProcessor(fake);
        forceLevel(GetParam());
    }

    FakeProcessor fake;
};

TEST_P(FencedSourceTest, CopiesAndArithmeticReadOnlyTheirSources)
{
    const int lengths[] = {1, 3, 11, 16, 29, 100, 1000, 0x1001, 0x2003, 0x8001, 0x40003, 0x100003};
    for (int n : lengths)
    {
        const std::size_t bytes = 4 * static_cast<std::size_t>(n);
        // The 64 spare bytes leave room for shifts of up to 12 bytes inside the usable pages.
        FencedPages source(bytes + 64);
        ASSERT_TRUE(source.valid());
        for (std::size_t shift : {0, 4, 8, 12, 1})
        {
            // Flush against the page after, then against the page before.
            for (unsigned char* start : {source.end() - bytes - shift, source.first() + shift})
            {
                // With shift 0 the last source byte touches the trailing guard page, or the first
                // byte follows the leading one; shift 1 also puts the floats off 4-byte alignment.
                const auto* src = reinterpret_cast<const float*>(start);
                const auto values = testValues(n, static_cast<std::uint32_t>(n));
                std::memcpy(start, values.data(), bytes);
                // The destination offset follows the shift: shift 12 gives 60, shift 1 gives 5.
                GuardedBuffer dst(bytes, (shift * 5) % 64);
                ASSERT_EQ(vecCopy(src, dst.floats(), n), vecOk);
                ASSERT_EQ(std::memcmp(dst.bytes(), start, bytes), 0) << n << " shift " << shift;
                // The arithmetic results are not compared; these calls are here for their reads,
                // which fault if they cross either guard page.
                ASSERT_EQ(vecAdd(src, src, dst.floats(), n), vecOk);
                ASSERT_EQ(vecMulConst(src, 0.5f, dst.floats(), n), vecOk);
                ASSERT_EQ(vecSub(src, src, dst.floats(), n), vecOk);
                // None of the four calls may have written outside the destination's n floats.
                ASSERT_TRUE(dst.untouchedOutside(bytes));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllLevels, FencedSourceTest, ::testing::ValuesIn(allLevels),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });
} // namespace
