#pragma once

#include <cmath>
#include <optional>

/** A normalised value as the parameters take it from hosts, programs and the editor. */
namespace NormalisedValue
{
/** A finite value held within 0...1, the range that the saved state restores, so that a
    parameter never holds a value that its own state cannot bring back; nothing for NaN and
    the infinities, which leave a parameter as it was. */
inline std::optional<float> held(float value) noexcept
{
    if (!std::isfinite(value))
        return std::nullopt;

    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}
} // namespace NormalisedValue
