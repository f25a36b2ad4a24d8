#pragma once

namespace
{
// The operations take float arrays at any byte address, also ones that are not 4-byte
// aligned. Single elements are therefore read and written as the member of a packed struct,
// whose alignment is 1 byte: such accesses are defined at any address and compile to the
// same 4-byte load or store as a plain element access.
struct [[gnu::packed]] AnyAlignedFloat
{
    float value;
};

[[gnu::always_inline]] inline float loadFloat(const float* p) noexcept
{
    return reinterpret_cast<const AnyAlignedFloat*>(p)->value;
}

[[gnu::always_inline]] inline void storeFloat(float* p, float value) noexcept
{
    reinterpret_cast<AnyAlignedFloat*>(p)->value = value;
}
} // namespace
