/*
 * Converts between numbers and display text for the parameters. fixed rounds by scaling the
 * magnitude to an unsigned 64-bit integer and splitting its digits at the decimal point, falling
 * back to general20 when the value cannot be scaled. typedNumber reads the number a text begins
 * with, and truncateToInt converts a float with saturation.
 */
#include "processor/ParameterText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace ParameterText
{
juce::String fixed(double value, int places)
{
    auto scale = 1.0;
    for (int i = 0; i < places; ++i)
        scale *= 10.0;

    // Rounds the magnitude half up: 2.25 with one place gives 22.5 + 0.5 = 23, so the text is
    // "2.3", or "-2.3" for -2.25.
    const auto rounded = std::abs(value) * scale + 0.5;
    // Written as a negation so that NaN, whose comparisons all fail, also goes to general
    // notation; 2^64 is the first value that the unsigned conversion cannot hold.
    if (!(std::abs(value) < 1.0e20 && rounded < 18446744073709551616.0))
        return general20(value);

    const auto scaled = static_cast<std::uint64_t>(rounded);
    // Padding to places + 1 digits keeps the leading zero: 0.05 with two places scales to 5, is
    // padded to "005" and is split into "0.05".
    auto digits = juce::String(scaled).paddedLeft('0', places + 1);
    const auto split = digits.length() - places;

    juce::String text(value < 0.0 ? "-" : "");
    text << digits.substring(0, split);
    if (places > 0)
        text << "." << digits.substring(split);
    return text;
}

juce::String general20(double value)
{
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, 20);
    // to_chars writes no terminator, so the length comes from result.ptr.
    return juce::String(buffer, size_t(result.ptr - buffer));
}

std::optional<float> typedNumber(const juce::String& text) noexcept
{
    const auto start = text.getCharPointer().findEndOfWhitespace();
    auto end = start;
    const auto number = juce::CharacterFunctions::readDoubleValue(end);

    // The reader leaves the pointer where it started when the text holds no number.
    if (end == start || std::isnan(number))
        return std::nullopt;

    return static_cast<float>(number);
}

int truncateToInt(float value) noexcept
{
    // NaN fails every comparison below, so it is handled first; 2147483648 is 2^31, one above the
    // largest int.
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0f)
        return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}
} // namespace ParameterText
