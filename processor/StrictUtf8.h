#pragma once

#include <cstddef>

/** UTF-8 validation as the standard defines it (RFC 3629). */
namespace StrictUtf8
{
/** True when the bytes are well-formed UTF-8: every sequence complete and in its shortest
    form, no surrogate code point (U+D800 to U+DFFF) and nothing above U+10FFFF. Zero bytes
    count as characters. */
bool isValid(const char* bytes, std::size_t length) noexcept;
} // namespace StrictUtf8
