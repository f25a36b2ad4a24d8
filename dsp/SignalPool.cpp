/*
 * Allocates the pool's aligned buffers and implements the signal arithmetic. prepare() allocates
 * every buffer on its first call and replaces them all only when a longer block arrives, so later
 * blocks of equal or shorter length allocate nothing. Each operator takes a result slot of its own
 * operand's length from the pool, fills it with one vector call and passes that call's status to
 * checkVecStatus.
 */
#include "dsp/SignalPool.h"

#include "dsp/VecStatus.h"
#include "vector/VecOps.h"

#include <new>

namespace
{
// Buffers are released with the same alignment they were allocated with, as aligned new and delete
// require.
constexpr std::align_val_t bufferAlignment{16};
} // namespace

void SignalPool::AlignedDelete::operator()(float* p) const noexcept
{
    ::operator delete[](p, bufferAlignment);
}

SignalPool::Buffer SignalPool::allocateBuffer(int numFloats)
{
    const auto bytes = sizeof(float) * static_cast<std::size_t>(numFloats);
    return Buffer(static_cast<float*>(::operator new[](bytes, bufferAlignment)));
}

SignalPool::SignalPool() noexcept = default;

SignalPool::~SignalPool() = default;

void SignalPool::prepare(int newBlockSize)
{
    // Measured before allocateBuffers sets bufferCount to numSlots, so the free stack is filled
    // once only and slots held across later prepare() calls are not listed twice.
    const bool firstCall = bufferCount < numSlots;
    allocateBuffers(newBlockSize);

    if (firstCall)
    {
        for (int i = 0; i < numSlots; ++i)
            freeSlots[static_cast<std::size_t>(i)] = i;

        top = numSlots - 1;
    }

    blockSize = newBlockSize;
}

void SignalPool::allocateBuffers(int newBlockSize)
{
    // A negative block size gives zero-length buffers.
    const int size = newBlockSize > 0 ? newBlockSize : 0;

    if (bufferCount < numSlots)
    {
        for (auto& buffer : buffers)
            buffer = allocateBuffer(size);

        bufferCount = numSlots;
        capacity = size;
    }

    // Growth replaces every buffer and discards its samples; for example, after 512 a block of 256
    // keeps the 512-float buffers untouched.
    if (size > capacity)
    {
        for (auto& buffer : buffers)
        {
            buffer.reset();
            buffer = allocateBuffer(size);
        }

        capacity = size;
    }
}

PooledSignal::PooledSignal(SignalPool& sourcePool, int resultLength) noexcept
    : PooledSignal(sourcePool)
{
    // Holds for results made by the operators, whose length comes from an existing signal.
    jassert(resultLength <= sourcePool.getCapacity()); // longer than the buffers
    length = resultLength;
}

PooledSignal& PooledSignal::operator=(const PooledSignal& other) noexcept
{
    jassert(length <= pool->getCapacity());
    // Uses this signal's length and keeps its own slot, unlike copy construction, which shares the
    // other's slot.
    checkVecStatus(vecCopy(other.data, data, length), length);
    return *this;
}

PooledSignal PooledSignal::operator+(const PooledSignal& right) const noexcept
{
    // The result keeps the left operand's length, not the pool's current block size.
    PooledSignal result(*pool, length);
    checkVecStatus(vecAdd(right.data, data, result.data, length), length);
    return result;
}

PooledSignal PooledSignal::operator-(const PooledSignal& right) const noexcept
{
    PooledSignal result(*pool, length);
    checkVecStatus(vecSub(right.data, data, result.data, length), length);
    return result;
}

PooledSignal PooledSignal::operator*(const PooledSignal& right) const noexcept
{
    PooledSignal result(*pool, length);
    checkVecStatus(vecMul(right.data, data, result.data, length), length);
    return result;
}

PooledSignal PooledSignal::operator*(float k) const noexcept
{
    PooledSignal result(*pool, length);
    checkVecStatus(vecMulConst(data, k, result.data, length), length);
    return result;
}

PooledSignal PooledSignal::operator/(float k) const noexcept
{
    PooledSignal result(*pool, length);
    checkVecStatus(vecDivConst(data, k, result.data, length), length);
    return result;
}
