#pragma once

// Byte routines shared by levels 4 and 5. Each is called with bytes >= 1.

/** AVX zero-fill: 32-byte aligned stores, backward in 64-byte blocks from 0x8000 bytes. */
void zeroBytesAvx(void* dst, int bytes) noexcept;

/** Zero-fill of more than 0x200000 bytes: streaming stores when the count exceeds
    largestCacheSize, else zeroBytesAvx. */
void zeroBytesLarge(void* dst, int bytes) noexcept;

/** AVX copy: 32-byte aligned stores, backward in 64-byte blocks from 0x4000 bytes. */
void copyBytesAvx(const void* src, void* dst, int bytes) noexcept;

/** Copy with the string-move instruction, upward, in the widest units the two pointers'
    common alignment allows; the direction flag is saved, cleared and restored. */
void copyBytesStringMove(const void* src, void* dst, int bytes) noexcept;
