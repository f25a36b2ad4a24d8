// Argument checks, their order, and the shortcuts on the constant, at every level.

#include "VecTestSupport.h"
#include "vector/VecOps.h"

#include <functional>
#include <limits>

namespace
{
// Each instance forces one level and prepares three 40-float buffers at offsets 0, 4 and 8: source
// and other filled from different seeds, target as the destination.
class VecContractTest : public VecLibraryTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        const auto& runnable = runnableLevels();
        if (std::find(runnable.begin(), runnable.end(), GetParam()) == runnable.end())
            GTEST_SKIP() << "level needs instructions this processor lacks";
        forceLevel(GetParam());
        source.setBits(testValues(count, 3));
        other.setBits(testValues(count, 4));
    }

    static constexpr int count = 40;
    GuardedBuffer source{4 * count, 0};
    GuardedBuffer other{4 * count, 4};
    GuardedBuffer target{4 * count, 8};
};

struct StatusCase
{
    const char* description;
    // Receives source, other and target; each case picks which of them to pass and which pointer
    // to replace by null.
    std::function<int(const float* src, const float* b, float* dst)> call;
    int expected;
};

TEST_P(VecContractTest, FailedChecksReturnTheirStatusInOrderAndWriteNothing)
{
    const float zero = 0.0f;
    // The cases fix the order of the checks: a null pointer wins over any size, as null dst with n
    // 0 and null b with n -1 show; a size below 1 wins over the constant, so k 0 with n 0 is a
    // size error, and DivConst reports division by zero for either sign of zero only once pointers
    // and size pass.
    const StatusCase cases[] = {
        {"MulConst null src", [](auto, auto, float* d) { return vecMulConst(nullptr, 2, d, 4); },
         vecErrNullPointer},
        {"MulConst null dst, n 0", [](auto s, auto, auto) { return vecMulConst(s, 2, nullptr, 0); },
         vecErrNullPointer},
        {"MulConst n 0", [](auto s, auto, float* d) { return vecMulConst(s, 2, d, 0); },
         vecErrSize},
        {"MulConst n -5", [](auto s, auto, float* d) { return vecMulConst(s, 2, d, -5); },
         vecErrSize},
        {"MulConst k 0, n 0", [](auto s, auto, float* d) { return vecMulConst(s, 0, d, 0); },
         vecErrSize},
        {"Mul null a", [](auto, auto b, float* d) { return vecMul(nullptr, b, d, 4); },
         vecErrNullPointer},
        {"Mul null b", [](auto s, auto, float* d) { return vecMul(s, nullptr, d, -1); },
         vecErrNullPointer},
        {"Mul null dst", [](auto s, auto b, auto) { return vecMul(s, b, nullptr, 4); },
         vecErrNullPointer},
        {"Mul n 0", [](auto s, auto b, float* d) { return vecMul(s, b, d, 0); }, vecErrSize},
        {"DivConst null src, k 0",
         [](auto, auto, float* d) { return vecDivConst(nullptr, 0, d, 4); }, vecErrNullPointer},
        {"DivConst n 0, k 0", [](auto s, auto, float* d) { return vecDivConst(s, 0, d, 0); },
         vecErrSize},
        {"DivConst k +0", [zero](auto s, auto, float* d) { return vecDivConst(s, zero, d, 4); },
         vecErrDivByZero},
        {"DivConst k -0", [zero](auto s, auto, float* d) { return vecDivConst(s, -zero, d, 4); },
         vecErrDivByZero},
        {"MulConstInPlace null v",
         [](auto, auto, auto) { return vecMulConstInPlace(2, nullptr, 0); }, vecErrNullPointer},
        {"MulConstInPlace n 0", [](auto, auto, float* d) { return vecMulConstInPlace(2, d, 0); },
         vecErrSize},
        {"MulConstInPlace k 0, n -1",
         [](auto, auto, float* d) { return vecMulConstInPlace(0, d, -1); }, vecErrSize},
        {"Add null b", [](auto s, auto, float* d) { return vecAdd(s, nullptr, d, 4); },
         vecErrNullPointer},
        {"Add n -1", [](auto s, auto b, float* d) { return vecAdd(s, b, d, -1); }, vecErrSize},
        {"Sub null a", [](auto, auto b, float* d) { return vecSub(nullptr, b, d, 0); },
         vecErrNullPointer},
        {"Sub n 0", [](auto s, auto b, float* d) { return vecSub(s, b, d, 0); }, vecErrSize},
        {"Copy null src", [](auto, auto, float* d) { return vecCopy(nullptr, d, -1); },
         vecErrNullPointer},
        {"Copy null dst", [](auto s, auto, auto) { return vecCopy(s, nullptr, 4); },
         vecErrNullPointer},
        {"Copy n 0", [](auto s, auto, float* d) { return vecCopy(s, d, 0); }, vecErrSize},
    };
    for (const auto& c : cases)
    {
        // Cleared before each call so untouchedOutside(0) can show that a failing call wrote no
        // byte at all.
        target.clear();
        EXPECT_EQ(c.call(source.floats(), other.floats(), target.floats()), c.expected)
            << c.description;
        EXPECT_TRUE(target.untouchedOutside(0)) << c.description;
    }
}

// The expected elements of a shortcut, from the source element.
struct ShortcutCase
{
    const char* description;
    std::function<int(const float* src, float* dst)> call;
    std::function<std::uint32_t(std::uint32_t src)> expected;
    // Lets any NaN result match a NaN expectation; without it results must match bit for bit.
    bool anyNaNPayload = false; // a NaN result may carry another NaN's payload
};

// The expected result for any source element: the bits of +0.
std::uint32_t positiveZero(std::uint32_t)
{
    return 0;
}
// The expected result is the source's own bits, NaN payloads included.
std::uint32_t unchanged(std::uint32_t bits)
{
    return bits;
}

TEST_P(VecContractTest, ConstantShortcuts)
{
    const float inf = std::numeric_limits<float>::infinity();
    // A NaN divisor turns every element into NaN; 0x7fc00000 is the default quiet NaN, and
    // anyNaNPayload lets other NaNs match it.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 2^-128 has no representable reciprocal: 1/k rounds to +infinity, so a × (1/k) is a signed
    // infinity for nonzero a and NaN for zero a, which the expectation reproduces by multiplying
    // by infinity.
    const float tinyDenormal = floatOf(0x00200000); // 2^-128
    // k ±0 and divisor ±infinity give +0 whatever the source element, even negative, infinite or
    // NaN, so these shortcuts do not follow IEEE arithmetic, where 0 times infinity is NaN and
    // signs carry through.
    const ShortcutCase cases[] = {
        {"MulConst k 1 copies every bit pattern",
         [](auto s, auto d) { return vecMulConst(s, 1.0f, d, count); }, unchanged},
        {"MulConst k +0", [](auto s, auto d) { return vecMulConst(s, 0.0f, d, count); },
         positiveZero},
        {"MulConst k -0", [](auto s, auto d) { return vecMulConst(s, -0.0f, d, count); },
         positiveZero},
        {"DivConst k +inf", [inf](auto s, auto d) { return vecDivConst(s, inf, d, count); },
         positiveZero},
        {"DivConst k -inf", [inf](auto s, auto d) { return vecDivConst(s, -inf, d, count); },
         positiveZero},
        {"DivConst k 1 copies", [](auto s, auto d) { return vecDivConst(s, 1.0f, d, count); },
         unchanged},
        {"DivConst NaN k gives NaN everywhere",
         [nan](auto s, auto d) { return vecDivConst(s, nan, d, count); },
         [](std::uint32_t) { return 0x7fc00000u; }, true},
        {"DivConst denormal k gives infinities, NaN for zeros",
         [tinyDenormal](auto s, auto d) { return vecDivConst(s, tinyDenormal, d, count); },
         [](std::uint32_t bits)
         { return bitsOf(floatOf(bits) * std::numeric_limits<float>::infinity()); },
         true},
    };
    for (const auto& c : cases)
    {
        target.clear();
        ASSERT_EQ(c.call(source.floats(), target.floats()), vecOk) << c.description;
        for (int i = 0; i < count; ++i)
        {
            const std::uint32_t want = c.expected(source.bitsAt(i));
            const std::uint32_t got = target.bitsAt(i);
            // NaN results compare as NaN: their payload comes from whichever operand was NaN.
            const bool bothNaN = c.anyNaNPayload && isNaNBits(want) && isNaNBits(got);
            EXPECT_TRUE(want == got || bothNaN)
                << c.description << ", element " << i << std::hex << ": 0x" << got;
        }
        // No shortcut may write past the 40 floats.
        EXPECT_TRUE(target.untouchedOutside(4 * count)) << c.description;
    }
}

TEST_P(VecContractTest, MulConstInPlaceShortcuts)
{
    const auto original = source.bits(count);
    // k 1 leaves every bit pattern in place.
    EXPECT_EQ(vecMulConstInPlace(1.0f, source.floats(), count), vecOk);
    EXPECT_EQ(source.bits(count), original);
    // k -0 writes +0 bits, not -0, to every element.
    EXPECT_EQ(vecMulConstInPlace(-0.0f, source.floats(), count), vecOk);
    EXPECT_EQ(source.bits(count), std::vector<std::uint32_t>(count, 0));
    EXPECT_TRUE(source.untouchedOutside(4 * count));
}

TEST_P(VecContractTest, SubtractsTheFirstVectorFromTheSecond)
{
    // vecSub writes b minus a: 10 - 1 and 20 - 2.
    const float a[] = {1, 2};
    const float b[] = {10, 20};
    float d[2] = {};
    ASSERT_EQ(vecSub(a, b, d, 2), vecOk);
    EXPECT_EQ(d[0], 9.0f);
    EXPECT_EQ(d[1], 18.0f);
}

TEST_P(VecContractTest, DivisionMultipliesByTheRoundedReciprocal)
{
    // 5 * (1/3 rounded) is one unit in the last place above 5/3 rounded.
    std::vector<float> fives(count, 5.0f);
    std::vector<float> out(count);
    ASSERT_EQ(vecDivConst(fives.data(), 3.0f, out.data(), count), vecOk);
    const float quotient = 5.0f / 3.0f;
    for (float value : out)
        EXPECT_EQ(bitsOf(value), bitsOf(quotient) + 1);
}

TEST_P(VecContractTest, OneElementWritesExactlyFourBytes)
{
    // Offsets 1 to 3 put the single float off 4-byte alignment.
    for (std::size_t offset : {0, 1, 2, 3, 60})
    {
        GuardedBuffer one(4, offset);
        ASSERT_EQ(vecCopy(source.floats(), one.floats(), 1), vecOk);
        EXPECT_EQ(one.bitsAt(0), source.bitsAt(0));
        EXPECT_TRUE(one.untouchedOutside(4));
        // k 0 takes the zero shortcut, which must also write only the one element.
        ASSERT_EQ(vecMulConst(source.floats(), 0.0f, one.floats(), 1), vecOk);
        EXPECT_EQ(one.bitsAt(0), 0u);
        EXPECT_TRUE(one.untouchedOutside(4));
    }
}

// Names each case Level followed by the level number.
INSTANTIATE_TEST_SUITE_P(AllLevels, VecContractTest, ::testing::ValuesIn(allLevels),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });
} // namespace
