#include "dsp/SignalPool.h"

#include "vector/VecOps.h"

#include <new>

namespace
{
constexpr std::align_val_t bufferAlignment{16};
}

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
    allocateBuffers(newBlockSize);

    for (int i = 0; i < numSlots; ++i)
    {
        freeSlots[static_cast<std::size_t>(i)] = i;
        useCounts[static_cast<std::size_t>(i)] = 0;
    }

    top = numSlots - 1;
    blockSize = newBlockSize;
}

void SignalPool::allocateBuffers(int newBlockSize)
{
    const int size = newBlockSize > 0 ? newBlockSize : 0;

    if (bufferCount < numSlots)
    {
        for (auto& buffer : buffers)
            buffer = allocateBuffer(size);

        bufferCount = numSlots;
        capacity = size;
    }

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

int SignalPool::acquire() noexcept
{
    const int slot = freeSlots[static_cast<std::size_t>(top)];
    --top;
    ++useCounts[static_cast<std::size_t>(slot)];
    return slot;
}

void SignalPool::release(int slot) noexcept
{
    if (--useCounts[static_cast<std::size_t>(slot)] <= 0)
    {
        ++top;
        freeSlots[static_cast<std::size_t>(top)] = slot;
    }
}

PooledSignal::PooledSignal(SignalPool& sourcePool) noexcept
    : pool(&sourcePool), slot(sourcePool.acquire()), data(sourcePool.getBuffer(slot)),
      length(sourcePool.getBlockSize())
{
}

PooledSignal::PooledSignal(SignalPool& sourcePool, int resultLength) noexcept
    : PooledSignal(sourcePool)
{
    length = resultLength;
}

PooledSignal::PooledSignal(const PooledSignal& other) noexcept
    : pool(other.pool), slot(other.slot), data(other.data), length(other.length)
{
    if (slot >= 0)
        pool->addUse(slot);
}

PooledSignal& PooledSignal::operator=(const PooledSignal& other) noexcept
{
    vecCopy(other.data, data, length);
    return *this;
}

PooledSignal::~PooledSignal()
{
    if (slot >= 0)
        pool->release(slot);
}

PooledSignal PooledSignal::operator+(const PooledSignal& right) const noexcept
{
    PooledSignal result(*pool, length);
    vecAdd(right.data, data, result.data, length);
    return result;
}

PooledSignal PooledSignal::operator-(const PooledSignal& right) const noexcept
{
    PooledSignal result(*pool, length);
    vecSub(right.data, data, result.data, length);
    return result;
}

PooledSignal PooledSignal::operator*(const PooledSignal& right) const noexcept
{
    PooledSignal result(*pool, length);
    vecMul(right.data, data, result.data, length);
    return result;
}

PooledSignal PooledSignal::operator*(float k) const noexcept
{
    PooledSignal result(*pool, length);
    vecMulConst(data, k, result.data, length);
    return result;
}

PooledSignal PooledSignal::operator/(float k) const noexcept
{
    PooledSignal result(*pool, length);
    vecDivConst(data, k, result.data, length);
    return result;
}
