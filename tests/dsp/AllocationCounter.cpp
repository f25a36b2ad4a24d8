/*
 * Replaces the global operator new and delete for the test program so that every allocation
 * increments one atomic counter. Tests read that counter through allocationCount before and after
 * a call. All new forms share one allocator, and every delete form releases memory with std::free.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<long long> allocations{0};

void* allocate(std::size_t size, std::size_t alignment)
{
    ++allocations;
    // A zero-byte request still gets one byte, so each new returns a distinct, non-null pointer.
    const std::size_t bytes = size == 0 ? 1 : size;
    // std::aligned_alloc needs a size that is a multiple of the alignment. For example, 40 bytes
    // at alignment 32 rounds to (40 + 31) / 32 * 32 = 64.
    void* p = alignment <= alignof(std::max_align_t)
                  ? std::malloc(bytes)
                  : std::aligned_alloc(alignment, (bytes + alignment - 1) / alignment * alignment);
    // operator new must throw on failure instead of returning null.
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}
} // namespace

long long allocationCount() noexcept
{
    return allocations.load();
}

void* operator new(std::size_t size)
{
    return allocate(size, alignof(std::max_align_t));
}

void* operator new[](std::size_t size)
{
    return allocate(size, alignof(std::max_align_t));
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    return allocate(size, static_cast<std::size_t>(alignment));
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocate(size, static_cast<std::size_t>(alignment));
}

void operator delete(void* p) noexcept
{
    // Memory from both malloc and aligned_alloc is released with free, so every delete form shares
    // this one call.
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::align_val_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::align_val_t) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
