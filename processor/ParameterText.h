#pragma once

#include <juce_core/juce_core.h>

#include <optional>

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

/** The number that a text typed into a parameter's field begins with, read as JUCE reads
    numbers (leading white space skipped, sign, digits, point, exponent, "inf"; whatever
    follows, such as a unit, ignored) and narrowed to float; nothing when the text begins with
    no number or with "nan", neither of which names a value. */
std::optional<float> typedNumber(const juce::String& text) noexcept;

/** Truncates toward zero, saturating at the int range; NaN gives 0. */
int truncateToInt(float value) noexcept;
} // namespace ParameterText
