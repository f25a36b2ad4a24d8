#pragma once

#include <cstdint>

// Cache-size lookups that decide when the zero-fill and copy kernels stream.

struct CacheDescriptor
{
    std::uint32_t descriptor; // only the low byte is compared
    std::uint32_t bytes;
};

/** Leaf-2 descriptors of second- and third-level caches, by descending size, ended by a zero
    descriptor. */
extern const CacheDescriptor cacheDescriptorTable[56];

/** Size of the largest cache, found once per process (failures included): vecOk with the size,
    vecWarnCpuUnsupported with -1, vecWarnNoCacheInfo with 0, vecErrNullPointer for null. */
int largestCacheSize(int* bytes) noexcept;

/** Size of the first table entry whose descriptor leaf 2 reports, or -1. */
int cacheSizeFromDescriptors(const CacheDescriptor* table) noexcept;

/** Size of the largest cache of at least 512 KiB in cacheDescriptorTable that leaf 2 reports on
    a "GenuineIntel" processor, or -1. Asks the processor at every call. */
int descriptorCacheSize() noexcept;

/** Forgets the largest cache size found (tests only). */
void largestCacheReset() noexcept;
