#pragma once

#include <cmath>

/**
    The analog circuit that the de-esser's split filter models: a unity-gain Sallen-Key
    low-pass with the capacitors C1 and C2, whose two resistors are each the frequency
    potentiometer in series with a fixed resistor. The de-esser designs its digital filter
    from it, and the Frequency parameter shows and parses its cut-off.
*/
namespace SallenKeyModel
{
/** The fixed resistor in series with the potentiometer, in ohms. */
constexpr double seriesResistance = 1540.0;

/** The two capacitors, in farads. */
constexpr double capacitor1 = 1.2e-8;
constexpr double capacitor2 = 6.8e-9;

constexpr double oneOverTwoPi = 0.15915494309189535;
constexpr double twoPi = 6.283185307179586;

/** sqrt(R1 R2 C1 C2) in seconds: the inverse of the natural angular frequency. */
inline double naturalPeriod(double r1, double r2) noexcept
{
    return std::sqrt(((r1 * r2) * capacitor1) * capacitor2);
}

/** The Q of the circuit for the resistors r1 and r2 (ohms). */
inline double qualityFactor(double r1, double r2) noexcept
{
    return naturalPeriod(r1, r2) / ((r1 + r2) * capacitor2);
}

/** The cut-off 1 / (2 pi sqrt(R1 R2 C1 C2)) in Hz for the resistors r1 and r2 (ohms). */
inline double cutoffHz(double r1, double r2) noexcept
{
    return (1.0 / naturalPeriod(r1, r2)) * oneOverTwoPi;
}

/** Each resistor of the circuit, in ohms, for a potentiometer resistance. */
constexpr double resistorFor(double potOhms) noexcept
{
    return potOhms + seriesResistance;
}

/** The cut-off in Hz for a potentiometer resistance in ohms. */
inline double cutoffHzForPot(double potOhms) noexcept
{
    const double r = resistorFor(potOhms);
    return cutoffHz(r, r);
}

/** The potentiometer resistance in ohms whose cut-off is hz: the inverse of cutoffHzForPot(). */
inline double potResistanceForCutoff(double hz) noexcept
{
    const double period = 1.0 / (hz * twoPi);
    return std::sqrt((period * period) * (1.0 / (capacitor1 * capacitor2))) - seriesResistance;
}
} // namespace SallenKeyModel
