#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>
#include <memory>

/**
    Scratch signals for block arithmetic without allocation on the audio thread: a fixed set
    of float buffers, each 16-byte aligned, handed out as reference-counted slots from a stack
    of free slot indexes.

    prepare() is called at the start of every block with that block's length. The first call
    fills the free stack; later calls leave it as it stands, so a signal held across a
    prepare() is still released into its own place.

    More than numSlots signals at once, or a signal longer than the buffers, is a fault of the
    caller: it fails a jassert in debug builds. An exhausted pool hands out signals without a
    slot and without data, on which every operation does nothing.
*/
class SignalPool
{
public:
    static constexpr int numSlots = 26;

    SignalPool() noexcept;
    ~SignalPool();

    /** Makes the buffers hold at least blockSize floats and sets the length of the signals
        taken next. Grows (allocating) only when blockSize exceeds every earlier length. The
        first call fills the free stack with every slot. */
    void prepare(int blockSize);

    /** Takes a free slot and counts one use of it; -1 when every slot is taken. */
    int acquire() noexcept
    {
        jassert(top >= 0); // more signals at once than the pool has slots

        if (top < 0)
            return -1;

        const int slot = freeSlots[static_cast<std::size_t>(top)];
        --top;
        ++useCounts[static_cast<std::size_t>(slot)];
        return slot;
    }

    /** Counts one more use of a slot that is already taken. */
    void addUse(int slot) noexcept { ++useCounts[static_cast<std::size_t>(slot)]; }

    /** Gives one use of a slot back; the slot is free again when its last user releases it. */
    void release(int slot) noexcept
    {
        if (--useCounts[static_cast<std::size_t>(slot)] <= 0)
        {
            ++top;
            freeSlots[static_cast<std::size_t>(top)] = slot;
        }
    }

    /** The slot's buffer; null for no slot (a negative index). */
    float* getBuffer(int slot) const noexcept
    {
        return slot >= 0 ? buffers[static_cast<std::size_t>(slot)].get() : nullptr;
    }
    int getBlockSize() const noexcept { return blockSize; }
    int getCapacity() const noexcept { return capacity; }
    int getNumFreeSlots() const noexcept { return top + 1; }
    int getUseCount(int slot) const noexcept { return useCounts[static_cast<std::size_t>(slot)]; }

private:
    struct AlignedDelete
    {
        void operator()(float* p) const noexcept;
    };

    using Buffer = std::unique_ptr<float[], AlignedDelete>;

    void allocateBuffers(int newBlockSize);
    static Buffer allocateBuffer(int numFloats);

    std::array<Buffer, numSlots> buffers;
    int bufferCount = 0;
    int capacity = 0;
    int blockSize = 0;
    std::array<int, numSlots> freeSlots{};
    std::array<int, numSlots> useCounts{};
    int top = -1;
};

/**
    A slot of a SignalPool seen as a signal of the pool's current block length. Copies share
    the slot; assignment copies samples into the target's own buffer; the arithmetic operators
    take a new slot for their result and fill it with one vector operation.
*/
class PooledSignal
{
public:
    /** Takes a new slot from the pool. */
    explicit PooledSignal(SignalPool& sourcePool) noexcept
        : pool(&sourcePool), slot(sourcePool.acquire()), data(sourcePool.getBuffer(slot)),
          length(sourcePool.getBlockSize())
    {
    }

    /** Shares the other signal's slot. */
    PooledSignal(const PooledSignal& other) noexcept
        : pool(other.pool), slot(other.slot), data(other.data), length(other.length)
    {
        if (slot >= 0)
            pool->addUse(slot);
    }

    /** Copies `length` samples of the other signal into this signal's own buffer. */
    PooledSignal& operator=(const PooledSignal& other) noexcept;

    ~PooledSignal()
    {
        if (slot >= 0)
            pool->release(slot);
    }

    PooledSignal operator+(const PooledSignal& right) const noexcept;
    PooledSignal operator-(const PooledSignal& right) const noexcept;
    PooledSignal operator*(const PooledSignal& right) const noexcept;
    PooledSignal operator*(float k) const noexcept;
    PooledSignal operator/(float k) const noexcept;

    SignalPool* pool;
    int slot;
    float* data;
    int length;

private:
    /** Takes a new slot for a result covering resultLength samples. */
    PooledSignal(SignalPool& sourcePool, int resultLength) noexcept;
};
