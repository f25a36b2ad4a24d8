#pragma once

/**
    The de-esser's settings before its owner changes them. The processor's parameters start
    from the same values.
*/
namespace DeEsserDefaults
{
/** The frequency potentiometer at mid travel, in ohms: a split at about 5.47 kHz. */
constexpr double resistance = 1680.0;

/** The range in dB. */
constexpr double rangeDb = 7.0;
} // namespace DeEsserDefaults
