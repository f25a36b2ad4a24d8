#pragma once

#include <juce_core/juce_core.h>

// Number conversions shared by the parameters' display texts and the state block.
namespace ParameterText
{
/** Fixed notation with exactly `places` decimals, the magnitude rounded half up; a "-" in
    front of negative values. Values too large for that (from +-1e20, or beyond 64 bits
    once scaled), infinities and NaN are written in general notation. */
juce::String fixed(double value, int places);

/** General notation with 20 significant digits, trailing zeros and point dropped
    (0.5 -> "0.5", 1 -> "1"); independent of the C locale. */
juce::String general20(double value);

/** Truncates toward zero, saturating at the int range; NaN gives 0. */
int truncateToInt(float value) noexcept;
} // namespace ParameterText
