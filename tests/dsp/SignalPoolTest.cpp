/*
 * Exercises SignalPool, a set of numSlots float buffers, and PooledSignal, a handle that pops a
 * slot from the pool's free stack when built and pushes it back when its last copy is destroyed.
 * prepare grows the buffers only when the requested length exceeds the capacity, and it sets the
 * length that new signals take. Each arithmetic operator takes a fresh slot for its result. An
 * exhausted pool hands out signals with slot -1 and null data, and operators then return null
 * results. The tests follow ownership through slot numbers, free counts and use counts.
 */
#include "dsp/SignalPool.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
class SignalPoolTest : public ::testing::Test
{
protected:
    // Writes from index 0 with no length check, so the pool must be prepared for at least as many
    // samples as values are given.
    void fill(PooledSignal& s, std::initializer_list<float> values)
    {
        int i = 0;
        for (float v : values)
            s.data[i++] = v;
    }

    SignalPool pool;
};

TEST_F(SignalPoolTest, BuffersGrowOnlyForLongerBlocks)
{
    // Preparing for zero samples leaves the capacity at 0.
    pool.prepare(0);
    EXPECT_EQ(pool.getCapacity(), 0);

    {
        const ScopedAllocationCounter counter;
        pool.prepare(512);
        EXPECT_EQ(pool.getCapacity(), 512);
        // Growing makes exactly one allocation per slot, so 26 allocations for the 26 slots.
        EXPECT_EQ(counter.getCount(), std::size_t{SignalPool::numSlots});
    }

    const ScopedAllocationCounter counter;
    pool.prepare(512);
    pool.prepare(100);
    // A repeat or shorter length allocates nothing and keeps the largest capacity seen.
    EXPECT_EQ(counter.getCount(), 0u);
    EXPECT_EQ(pool.getCapacity(), 512);
}

TEST_F(SignalPoolTest, BuffersAreSixteenByteAligned)
{
    // Seven floats make 28 bytes, so the alignment cannot come from buffer sizes that happen to be
    // multiples of 16.
    pool.prepare(7);
    for (int slot = 0; slot < SignalPool::numSlots; ++slot)
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pool.getBuffer(slot)) % 16, 0u) << slot;
}

TEST_F(SignalPoolTest, ShorterBlockReusesTheBuffers)
{
    pool.prepare(64);
    // The temporary releases its slot at the end of this statement. The next handle should
    // therefore get the same top slot and the same, unmoved buffer.
    float* first = PooledSignal(pool).data;

    pool.prepare(16);
    PooledSignal s(pool);
    EXPECT_EQ(s.data, first);
    EXPECT_EQ(s.length, 16);
}

TEST_F(SignalPoolTest, SlotsComeFromTheTopOfTheFreeStack)
{
    pool.prepare(4);
    {
        PooledSignal a(pool);
        PooledSignal b(pool);
        // With 26 slots, the stack is popped from the top: 25 first, then 24. Releasing pushes
        // them back, so 25 is on top again.
        EXPECT_EQ(a.slot, 25);
        EXPECT_EQ(b.slot, 24);
        EXPECT_EQ(pool.getNumFreeSlots(), 24);
    }
    EXPECT_EQ(pool.getNumFreeSlots(), 26);
    EXPECT_EQ(PooledSignal(pool).slot, 25);
}

TEST_F(SignalPoolTest, SignalHeldAcrossPrepareKeepsItsSlotToItself)
{
    pool.prepare(4);
    auto held = std::make_unique<PooledSignal>(pool);
    // Growing while a signal is held must not put its slot back on the free stack. The next handle
    // must get a different slot.
    pool.prepare(8);

    {
        const PooledSignal taken(pool);
        EXPECT_NE(taken.slot, held->slot);
        EXPECT_EQ(pool.getNumFreeSlots(), SignalPool::numSlots - 2);
    }

    const int heldSlot = held->slot;
    held.reset();
    EXPECT_EQ(pool.getNumFreeSlots(), SignalPool::numSlots);
    // The held slot, released last, is now on top of the stack.
    EXPECT_EQ(PooledSignal(pool).slot, heldSlot);
}

TEST_F(SignalPoolTest, ExhaustedPoolHandsOutSignalsWithoutDataAndRecovers)
{
    pool.prepare(4);
    std::vector<std::unique_ptr<PooledSignal>> all;
    for (int i = 0; i < SignalPool::numSlots; ++i)
        all.push_back(std::make_unique<PooledSignal>(pool));
    EXPECT_EQ(pool.getNumFreeSlots(), 0);

    {
        const PooledSignal extra(pool);
        EXPECT_EQ(extra.slot, -1);
        EXPECT_EQ(extra.data, nullptr);
        // An operator given a valid operand still returns null data when no slot is free for the
        // result.
        const auto product = *all[0] * 2.0f;
        EXPECT_EQ(product.data, nullptr);
    }

    // Each failed acquisition left every use count at 1, so nothing was counted twice.
    for (int slot = 0; slot < SignalPool::numSlots; ++slot)
        EXPECT_EQ(pool.getUseCount(slot), 1) << slot;

    all.clear();
    EXPECT_EQ(pool.getNumFreeSlots(), SignalPool::numSlots);
    // The slot handed out last is expected back on top of the free stack.
    EXPECT_EQ(PooledSignal(pool).slot, 0);
}

TEST_F(SignalPoolTest, CopySharesTheSlotUntilBothAreReleased)
{
    pool.prepare(4);
    auto original = std::make_unique<PooledSignal>(pool);
    const int slot = original->slot;
    {
        // A copy shares the slot and the buffer and raises the use count to 2. Destroying the
        // original alone therefore frees nothing: 25 slots stay free.
        const PooledSignal copy(*original);
        EXPECT_EQ(copy.slot, slot);
        EXPECT_EQ(copy.data, original->data);
        EXPECT_EQ(pool.getUseCount(slot), 2);
        original.reset();
        EXPECT_EQ(pool.getNumFreeSlots(), 25);
    }
    EXPECT_EQ(pool.getUseCount(slot), 0);
    EXPECT_EQ(pool.getNumFreeSlots(), 26);
}

TEST_F(SignalPoolTest, AssignmentCopiesSamplesIntoItsOwnSlot)
{
    pool.prepare(3);
    PooledSignal a(pool);
    PooledSignal b(pool);
    fill(a, {1.0f, 2.0f, 3.0f});
    // Assignment copies samples into b's own slot, so later writes to a do not reach b.
    b = a;
    EXPECT_NE(b.data, a.data);
    EXPECT_EQ(b.data[2], 3.0f);
    a.data[2] = 9.0f;
    EXPECT_EQ(b.data[2], 3.0f);
}

TEST_F(SignalPoolTest, OperatorsComputeLeftOperandFirst)
{
    pool.prepare(2);
    PooledSignal left(pool);
    PooledSignal right(pool);
    fill(left, {10.0f, 20.0f});
    fill(right, {1.0f, 2.0f});

    const auto difference = left - right;
    EXPECT_EQ(difference.data[0], 9.0f);
    EXPECT_EQ(difference.data[1], 18.0f);

    const auto sum = left + right;
    EXPECT_EQ(sum.data[1], 22.0f);

    const auto product = left * right;
    EXPECT_EQ(product.data[1], 40.0f);

    const auto scaled = left * 0.5f;
    EXPECT_EQ(scaled.data[0], 5.0f);
    // The two operands and four results hold 6 slots.
    EXPECT_EQ(pool.getNumFreeSlots(), 26 - 6);
}

TEST_F(SignalPoolTest, DivisionMultipliesByTheRoundedReciprocal)
{
    pool.prepare(1);
    PooledSignal five(pool);
    five.data[0] = 5.0f;
    const auto quotient = five / 3.0f;
    // Division multiplies by the float reciprocal, so 5/3 comes out one step above the correctly
    // rounded quotient. The two exact comparisons pin down that rounding.
    EXPECT_EQ(quotient.data[0], 5.0f * (1.0f / 3.0f));
    EXPECT_EQ(quotient.data[0], std::nextafter(5.0f / 3.0f, 2.0f));
}

TEST_F(SignalPoolTest, ResultsCoverTheLeftOperandsLength)
{
    pool.prepare(8);
    PooledSignal left(pool);
    // The result takes the left operand's length of 3, not the prepared length of 8.
    left.length = 3;
    const auto result = left * 2.0f;
    EXPECT_EQ(result.length, 3);
}
} // namespace
