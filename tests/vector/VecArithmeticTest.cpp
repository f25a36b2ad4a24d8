// Every dispatched operation at every level against a plain scalar reference, bit for bit.

#include "VecTestSupport.h"
#include "vector/VecOps.h"

#include <string>
#include <tuple>

namespace
{
// One dispatched operation, wrapped so that every operation takes the same arguments, with the
// scalar formula its results must match bit for bit.
struct OperationCase
{
    const char* name;
    // Set for the operations that read b; only then can two NaN inputs compete for the result's
    // payload.
    bool twoSources;
    bool inPlace; // the destination holds the source on entry
    // Arguments an operation does not take are ignored: MulConstInPlace ignores a and b and works
    // on dst.
    int (*run)(const float* a, const float* b, float k, float* dst, int n);
    float (*reference)(float a, float b, float k);
};

// The order fixes each operation's parameter index and so its test names. The references follow
// the contract: DivConst multiplies by the rounded reciprocal, and Sub computes b minus a.
const OperationCase operations[] = {
    {"MulConst", false, false,
     [](const float* a, const float*, float k, float* d, int n) { return vecMulConst(a, k, d, n); },
     [](float a, float, float k) { return a * k; }},
    {"Mul", true, false,
     [](const float* a, const float* b, float, float* d, int n) { return vecMul(a, b, d, n); },
     [](float a, float b, float) { return a * b; }},
    {"DivConst", false, false,
     [](const float* a, const float*, float k, float* d, int n) { return vecDivConst(a, k, d, n); },
     [](float a, float, float k) { return a * (1.0f / k); }},
    {"MulConstInPlace", false, true,
     [](const float*, const float*, float k, float* d, int n)
     { return vecMulConstInPlace(k, d, n); },
     [](float a, float, float k) { return a * k; }},
    {"Add", true, false,
     [](const float* a, const float* b, float, float* d, int n) { return vecAdd(a, b, d, n); },
     [](float a, float b, float) { return a + b; }},
    {"Sub", true, false,
     [](const float* a, const float* b, float, float* d, int n) { return vecSub(a, b, d, n); },
     [](float a, float b, float) { return b - a; }},
    {"Copy", false, false,
     [](const float* a, const float*, float, float* d, int n) { return vecCopy(a, d, n); },
     [](float a, float, float) { return a; }},
};

// Byte offsets handed to GuardedBuffer for each of the three arrays.
struct Placement
{
    std::size_t a;
    std::size_t b;
    std::size_t dst;
};

class VecArithmeticTest
    : public VecLibraryTest,
      public ::testing::WithParamInterface<std::tuple<int, int>> // operation, level
{
protected:
    // Skips levels whose instructions the processor lacks, then forces dispatch to the parameter's
    // level.
    void SetUp() override
    {
        level = std::get<1>(GetParam());
        const auto& runnable = runnableLevels();
        if (std::find(runnable.begin(), runnable.end(), level) == runnable.end())
            GTEST_SKIP() << "level " << level << " needs instructions this processor lacks";
        forceLevel(level);
    }

    const OperationCase& operation() const { return operations[std::get<0>(GetParam())]; }

    /** Runs the operation on fresh test values and compares every element and the guards. */
    void check(int n, Placement at, float k, std::uint32_t seed)
    {
        const OperationCase& op = operation();
        const std::size_t bytes = 4 * static_cast<std::size_t>(n);
        GuardedBuffer a(bytes, at.a), b(bytes, at.b), dst(bytes, at.dst);
        const auto aBits = testValues(n, seed);
        // b gets the next seed, so its values differ from a's.
        const auto bBits = testValues(n, seed + 1);
        a.setBits(aBits);
        b.setBits(bBits);
        // In-place operations find a's values in dst, which matches the x the reference is fed.
        if (op.inPlace)
            dst.setBits(aBits);

        ASSERT_EQ(op.run(a.floats(), b.floats(), k, dst.floats(), n), vecOk);
        SCOPED_TRACE(testing::Message()
                     << "n " << n << ", offsets a " << at.a << " b " << at.b << " dst " << at.dst);
        for (int i = 0; i < n; ++i)
        {
            const float x = floatOf(aBits[i]);
            const float y = floatOf(bBits[i]);
            // When both inputs are NaN, either payload may come through, so sameResult is told to
            // allow it.
            const bool bothNaN = op.twoSources && std::isnan(x) && std::isnan(y);
            ASSERT_TRUE(sameResult(bitsOf(op.reference(x, y, k)), dst.bitsAt(i), bothNaN))
                << "element " << i;
        }
        // Only dst's surroundings are checked; a and b are not.
        ASSERT_TRUE(dst.untouchedOutside(bytes));
    }

    int level = 0;
};

TEST_P(VecArithmeticTest, ShortLengthsAtEveryDestinationAndSourceOffset)
{
    const std::size_t sourceOffsets[] = {0, 4, 16, 28, 1};
    const std::size_t destinationOffsets[] = {0, 4, 2};
    // Each n runs 64 × 5 + 64 × 3 = 512 placements: every destination offset against five source
    // offsets with b 12 bytes after a, then every source offset against three destination offsets.
    for (int n = 1; n <= 40; ++n)
    {
        for (std::size_t dst = 0; dst < 64; ++dst)
            for (std::size_t src : sourceOffsets)
                check(n, {src, (src + 12) % 64, dst}, 0.7f, n);
        for (std::size_t src = 0; src < 64; ++src)
            for (std::size_t dst : destinationOffsets)
                check(n, {src, (src * 7 + 3) % 64, dst}, -3.25f, n + 100);
        // A failed ASSERT inside check leaves only check, so the test stops here rather than
        // running the remaining lengths.
        if (HasFatalFailure())
            return;
    }
}

// Lengths just beyond each streaming and prefetch threshold of levels 1 to 3, with the
// source aligned like the destination (streaming route) and not.
TEST_P(VecArithmeticTest, LongVectorsBeyondTheStreamingAndPrefetchThresholds)
{
    const int lengths[] = {43700, 65550, 87390, 131090, 262160};
    // Equal offsets align all three arrays alike; {0, 4, 0} moves only b, and {5, 1, 1} puts all
    // three off 4-byte alignment.
    const Placement placements[] = {{0, 0, 0}, {4, 4, 4}, {8, 8, 8}, {12, 12, 12},
                                    {0, 4, 0}, {2, 2, 2}, {5, 1, 1}};
    for (int n : lengths)
        for (const Placement& at : placements)
        {
            check(n, at, 1.5f, n);
            if (HasFatalFailure())
                return;
        }
}

TEST_P(VecArithmeticTest, DestinationMayBeTheSourceItself)
{
    const OperationCase& op = operation();
    const int lengths[] = {1, 7, 11, 16, 29, 40, 1000};
    const float k = 0.3f;
    for (int n : lengths)
        for (std::size_t offset : {0, 4, 12, 1})
        {
            const std::size_t bytes = 4 * static_cast<std::size_t>(n);
            const auto original = testValues(n, n);
            // dst == a (== b for the two-source operations): a[i] op a[i].
            GuardedBuffer shared(bytes, offset);
            shared.setBits(original);
            // For MulConstInPlace this is simply the in-place call on shared.
            ASSERT_EQ(op.run(shared.floats(), shared.floats(), k, shared.floats(), n), vecOk);
            for (int i = 0; i < n; ++i)
            {
                const float x = floatOf(original[i]);
                // Both operands are x, so a NaN x leaves the payload open.
                ASSERT_TRUE(
                    sameResult(bitsOf(op.reference(x, x, k)), shared.bitsAt(i), std::isnan(x)))
                    << "n " << n << " element " << i;
            }
            // Single-source operations have no second pointer to alias.
            if (!op.twoSources)
                continue;
            // dst == b with a separate a, and dst == a with a separate b.
            const auto other = testValues(n, n + 7);
            for (bool dstIsB : {true, false})
            {
                GuardedBuffer target(bytes, offset), separate(bytes, (offset + 8) % 64);
                target.setBits(original);
                separate.setBits(other);
                // With dstIsB, a is the separate array holding other and b the target holding
                // original; otherwise the roles swap, and x is always a's value.
                const float* a = dstIsB ? separate.floats() : target.floats();
                const float* b = dstIsB ? target.floats() : separate.floats();
                ASSERT_EQ(op.run(a, b, k, target.floats(), n), vecOk);
                for (int i = 0; i < n; ++i)
                {
                    const float x = floatOf(dstIsB ? other[i] : original[i]);
                    const float y = floatOf(dstIsB ? original[i] : other[i]);
                    ASSERT_TRUE(sameResult(bitsOf(op.reference(x, y, k)), target.bitsAt(i),
                                           std::isnan(x) && std::isnan(y)))
                        << "n " << n << " element " << i << (dstIsB ? " dst == b" : " dst == a");
                }
                ASSERT_TRUE(target.untouchedOutside(bytes));
            }
        }
}

// Builds names such as AddLevel3 from the operation's table entry and the level.
std::string caseName(const ::testing::TestParamInfo<std::tuple<int, int>>& info)
{
    return std::string(operations[std::get<0>(info.param)].name) + "Level" +
           std::to_string(std::get<1>(info.param));
}

// Every operation index is paired with every level in allLevels.
INSTANTIATE_TEST_SUITE_P(AllOperationsAllLevels, VecArithmeticTest,
                         ::testing::Combine(::testing::Range(0, int(std::size(operations))),
                                            ::testing::ValuesIn(allLevels)),
                         caseName);
} // namespace
