#pragma once

#include <cstddef>

/** Counts the heap allocations made on the calling thread while an instance lives (the test
    program replaces the global operator new to do so). */
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter() noexcept;
    ~ScopedAllocationCounter();

    std::size_t getCount() const noexcept;

private:
    std::size_t startCount;
};
