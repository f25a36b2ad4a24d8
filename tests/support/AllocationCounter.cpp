#include "AllocationCounter.h"

#include <new>

namespace
{
thread_local std::size_t allocationsOnThisThread = 0;
} // namespace

// AddressSanitizer and ThreadSanitizer bring their own allocators. GCC says so with
// __SANITIZE_ADDRESS__ and __SANITIZE_THREAD__, Clang with __has_feature (which GCC 12 lacks,
// hence the nested test).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZOR551_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ZOR551_SANITIZER_ALLOCATOR 1
#endif
#endif

#if defined(ZOR551_SANITIZER_ALLOCATOR)

// Under a sanitizer its own allocator serves every allocation (replacing malloc would clash
// with it), so the counting happens in its allocation hook instead of in replacement
// functions. GCC ships no header for the hook interface; the runtime library exports it.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*,
                                                                            std::size_t),
                                                         void (*freeHook)(const volatile void*));

namespace
{
void countAllocation(const volatile void*, std::size_t)
{
    ++allocationsOnThisThread;
}

void ignoreFree(const volatile void*) {}

[[maybe_unused]] const int hooksInstalled =
    __sanitizer_install_malloc_and_free_hooks(countAllocation, ignoreFree);
} // namespace

#else

// The test program replaces the global operator new and the C allocator (forwarding to
// glibc's own), so that every allocation is counted: the project's, JUCE's (its HeapBlock
// uses malloc) and the standard library's.
extern "C"
{
    void* __libc_malloc(std::size_t size);
    void* __libc_calloc(std::size_t count, std::size_t size);
    void* __libc_realloc(void* p, std::size_t size);
    void* __libc_memalign(std::size_t alignment, std::size_t size);
    void __libc_free(void* p);
}

namespace
{
void* allocate(std::size_t size)
{
    ++allocationsOnThisThread;
    if (auto* p = __libc_malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment)
{
    ++allocationsOnThisThread;
    if (auto* p = __libc_memalign(static_cast<std::size_t>(alignment), size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

extern "C" void* malloc(std::size_t size)
{
    ++allocationsOnThisThread;
    return __libc_malloc(size);
}

extern "C" void* calloc(std::size_t count, std::size_t size)
{
    ++allocationsOnThisThread;
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* p, std::size_t size)
{
    ++allocationsOnThisThread;
    return __libc_realloc(p, size);
}

extern "C" void free(void* p)
{
    __libc_free(p);
}

void* operator new(std::size_t size)
{
    return allocate(size);
}

void* operator new[](std::size_t size)
{
    return allocate(size);
}

void operator delete(void* p) noexcept
{
    __libc_free(p);
}

void operator delete[](void* p) noexcept
{
    __libc_free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    __libc_free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    __libc_free(p);
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    return allocateAligned(size, alignment);
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocateAligned(size, alignment);
}

void operator delete(void* p, std::align_val_t) noexcept
{
    __libc_free(p);
}

void operator delete[](void* p, std::align_val_t) noexcept
{
    __libc_free(p);
}

void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    __libc_free(p);
}

void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    __libc_free(p);
}

#endif

ScopedAllocationCounter::ScopedAllocationCounter() noexcept : startCount(allocationsOnThisThread) {}

ScopedAllocationCounter::~ScopedAllocationCounter() = default;

std::size_t ScopedAllocationCounter::getCount() const noexcept
{
    return allocationsOnThisThread - startCount;
}
