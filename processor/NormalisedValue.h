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

/** A value that a host hands over in double precision (a VST3 ParamValue, an LV2 Double),
    held within 0...1 before it is narrowed to float, so that a finite value too large for a
    float is held at 1 like any other, rather than ignored as the infinity it would become. */
inline std::optional<float> heldFromHost(double value) noexcept
{
    if (!std::isfinite(value))
        return std::nullopt;

    return float(value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value));
}
} // namespace NormalisedValue
