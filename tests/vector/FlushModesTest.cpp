// Under flush-to-zero and denormals-are-zero, the SIMD levels flush and level 0 does not.

#include "VecTestSupport.h"
#include "vector/VecOps.h"

#include <xmmintrin.h>

namespace
{
class FlushModesTest : public VecLibraryTest
{
protected:
    // Saving MXCSR at construction and restoring it in the destructor keeps the flush modes from
    // reaching later tests even when an assertion ends this one early.
    FlushModesTest() : savedModes(_mm_getcsr()) {}
    ~FlushModesTest() override { _mm_setcsr(savedModes); }

    // Sets bit 15 (flush-to-zero) and bit 6 (denormals-are-zero) and keeps the other MXCSR bits.
    static void flushDenormals() { _mm_setcsr(_mm_getcsr() | 0x8040); } // FTZ and DAZ

    unsigned savedModes;
};

TEST_F(FlushModesTest, OnlyThePortableLevelKeepsDenormals)
{
    constexpr int n = 40;
    const float tiny = floatOf(0x00100000);  // a denormal
    const float small = floatOf(0x00800000); // the smallest normal
    std::vector<float> denormals(n, tiny);
    std::vector<float> normals(n, small);
    // Computed before the modes change: the exact results are denormals.
    const float sum = tiny + tiny;
    const float product = small * 0.25f;
    const float scaled = tiny * 3.0f;

    for (int level : runnableLevels())
    {
        forceLevel(level);
        flushDenormals();
        std::vector<float> added(n), multiplied(n), inPlace(denormals);
        ASSERT_EQ(vecAdd(denormals.data(), denormals.data(), added.data(), n), vecOk);
        ASSERT_EQ(vecMulConst(normals.data(), 0.25f, multiplied.data(), n), vecOk);
        ASSERT_EQ(vecMulConstInPlace(3.0f, inPlace.data(), n), vecOk);
        // Restored straight after the three calls, so that only they run under the flush modes.
        _mm_setcsr(savedModes);
        // SIMD levels must give +0, bits 0, in all three arrays: DAZ reads the denormal inputs as
        // zero, and FTZ flushes the denormal product of the smallest normal and 0.25.
        const bool keeps = level == cpuLevelPortable;
        for (int i = 0; i < n; ++i)
        {
            EXPECT_EQ(bitsOf(added[i]), keeps ? bitsOf(sum) : 0u) << "level " << level;
            EXPECT_EQ(bitsOf(multiplied[i]), keeps ? bitsOf(product) : 0u) << "level " << level;
            EXPECT_EQ(bitsOf(inPlace[i]), keeps ? bitsOf(scaled) : 0u) << "level " << level;
        }
    }
}
} // namespace
