#pragma once

#include "FakeProcessor.h"
#include "vector/VecDispatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <vector>

/** Starts every test from a library as it is at load, on the real processor. */
class VecLibraryTest : public ::testing::Test
{
protected:
    VecLibraryTest() { restore(); }
    ~VecLibraryTest() override { restore(); }

    void useProcessor(const FakeProcessor& processor) { cpuUseProcessor(&processor); }
    static void forceLevel(int level) { vecCpuLevel.store(level); }

private:
    static void restore()
    {
        cpuUseProcessor(nullptr);
        vecResetForTesting();
    }
};

/** Bytes placed at a chosen offset from a boundary of `alignment` bytes (a power of two),
    surrounded by guard bytes. */
class GuardedBuffer
{
public:
    static constexpr std::size_t guardBytes = 64;
    static constexpr unsigned char guardPattern = 0xa5;

    GuardedBuffer(std::size_t bytes, std::size_t offset, std::size_t alignment = 64);

    /** Places the data at another offset (below the alignment) and renews the guards. */
    void moveTo(std::size_t offset);

    unsigned char* bytes() { return storage.data() + start; }
    float* floats() { return reinterpret_cast<float*>(bytes()); }

    void setBits(const std::vector<std::uint32_t>& bits)
    {
        std::memcpy(bytes(), bits.data(), std::min(size, bits.size() * 4));
    }

    std::uint32_t bitsAt(std::size_t i) const
    {
        std::uint32_t bits;
        std::memcpy(&bits, storage.data() + start + 4 * i, 4);
        return bits;
    }

    std::vector<std::uint32_t> bits(std::size_t count) const
    {
        std::vector<std::uint32_t> out(count);
        std::memcpy(out.data(), storage.data() + start, 4 * count);
        return out;
    }

    /** Resets the data bytes to the guard pattern, so unwritten bytes stand out. */
    void clear() { std::memset(bytes(), guardPattern, size); }

    /** True when no byte of the guard zones, nor any data byte at written and beyond, changed. */
    bool untouchedOutside(std::size_t written) const
    {
        const unsigned char* data = storage.data() + start;
        for (std::size_t i = 1; i <= guardBytes; ++i)
            if (data[-static_cast<std::ptrdiff_t>(i)] != guardPattern)
                return false;
        for (std::size_t i = written; i < size + guardBytes; ++i)
            if (data[i] != guardPattern)
                return false;
        return true;
    }

private:
    std::vector<unsigned char> storage;
    std::size_t size;
    std::size_t alignment;
    std::size_t start = 0;
};

inline std::uint32_t bitsOf(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

inline float floatOf(std::uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

inline bool isNaNBits(std::uint32_t bits)
{
    return (bits & 0x7fffffffu) > 0x7f800000u;
}

/** Values that exercise every class of float: ordinary numbers of wide range, zeros of both
    signs, denormals, infinities, quiet and signalling NaNs with payloads. */
inline std::vector<std::uint32_t> testValues(std::size_t count, std::uint32_t seed)
{
    static const std::uint32_t specials[] = {
        0x00000000, 0x80000000, 0x00000001, 0x807fffff, 0x00400000, 0x7f800000, 0xff800000,
        0x7fc00000, 0xffc12345, 0x7f800001, 0xff9abcde, 0x7f7fffff, 0x00800000, 0x3f800000};
    std::vector<std::uint32_t> values(count);
    std::uint32_t state = seed * 2654435761u + 12345u;
    for (std::size_t i = 0; i < count; ++i)
    {
        state = state * 1664525u + 1013904223u;
        if (state % 9 == 0)
            values[i] = specials[(state >> 8) % (sizeof specials / sizeof specials[0])];
        else
        {
            // Exponents 1..254 are all reachable, so products and sums over- and underflow.
            const std::uint32_t exponent = 1 + (state >> 8) % 254;
            values[i] = (state & 0x80000000u) | (exponent << 23) | ((state >> 3) & 0x7fffffu);
        }
    }
    return values;
}

/** Bit-exact agreement, except that a NaN from two NaN operands may carry either payload. */
inline ::testing::AssertionResult sameResult(std::uint32_t expected, std::uint32_t actual,
                                             bool bothOperandsNaN)
{
    if (expected == actual || (bothOperandsNaN && isNaNBits(expected) && isNaNBits(actual)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << std::hex << "expected 0x" << expected << ", got 0x" << actual;
}

inline const int allLevels[] = {cpuLevelPortable, cpuLevelSse2, cpuLevelSsse3,
                                cpuLevelSse42,    cpuLevelAvx,  cpuLevelAvx2};

/** Levels this processor can run. */
inline std::vector<int> runnableLevels()
{
    static const std::vector<int> levels = []
    {
        std::vector<int> runnable;
        for (int level : allLevels)
        {
            const bool ok = level == cpuLevelPortable || (level == cpuLevelSse2) ||
                            (level == cpuLevelSsse3 && __builtin_cpu_supports("ssse3")) ||
                            (level == cpuLevelSse42 && __builtin_cpu_supports("sse4.2")) ||
                            (level == cpuLevelAvx && __builtin_cpu_supports("avx")) ||
                            (level == cpuLevelAvx2 && __builtin_cpu_supports("avx2"));
            if (ok)
                runnable.push_back(level);
        }
        return runnable;
    }();
    return levels;
}
