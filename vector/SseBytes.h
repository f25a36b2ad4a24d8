#pragma once

/** The zero-fill routine of levels 1 to 3: 16-byte aligned stores, streaming beyond 512 KiB
    when the count reaches descriptorCacheSize. Called with bytes >= 1. */
void zeroBytesSse2(void* dst, int bytes) noexcept;
