/*
 * Places guarded data at an aligned offset inside an over-allocated vector; moveTo sets the start
 * and refills the guards and the data with the pattern.
 */
#include "VecTestSupport.h"

GuardedBuffer::GuardedBuffer(std::size_t bytes, std::size_t offset, std::size_t alignment)
    : storage(bytes + 2 * guardBytes + 2 * alignment), size(bytes), alignment(alignment)
{
    moveTo(offset);
}

void GuardedBuffer::moveTo(std::size_t offset)
{
    const auto base = reinterpret_cast<std::uintptr_t>(storage.data()) + guardBytes;
    // The outer modulo gives 0, not a whole alignment, when the base is already on a boundary.
    const std::size_t padding = (alignment - base % alignment) % alignment;
    start = guardBytes + padding + offset;
    std::memset(storage.data() + padding + offset, guardPattern, size + 2 * guardBytes);
}
