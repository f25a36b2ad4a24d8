/*
 * Computes biquad coefficients in double and hands the five a0-normalized terms to
 * roundedCoefficients, which stores them as floats. The high-pass and band-pass prewarp with
 * tan(pi f / fs). The bell, shelves and all-pass use w = 2 pi f / fs unwarped. Only the bell and
 * shelves floor f at 2 Hz and take the gain's square root, and the two shelves share ShelfTerms.
 */
#include "dsp/KwelFilterDesigns.h"

#include "dsp/LowPassDesign.h"

#include <cmath>

namespace
{
constexpr double pi = 3.141592653589793;
constexpr double twoPi = 6.283185307179586;

/** The square root of a linear gain, taken in single precision; 0 unless it is positive. */
double amplitudeRoot(float gain) noexcept
{
    // The root is rounded to float before it is widened, and a zero, negative or NaN gain gives 0
    // because the comparison fails.
    const float root = std::sqrt(gain);
    return root > 0.0f ? static_cast<double>(root) : 0.0;
}

/** The angular frequency of the bell and shelf designs, which raise f to at least 2 Hz. */
double raisedOmega(double sampleRate, double f) noexcept
{
    // Example: f = 0.5 at 48 kHz is raised to 2, giving w = 4 pi / 48000, about 2.6e-4.
    const double raised = 2.0 > f ? 2.0 : f;
    return (raised * twoPi) / sampleRate;
}

/** The terms the two shelves share. */
struct ShelfTerms
{
    ShelfTerms(double sampleRate, double f, double S, float gain) noexcept
        : A(amplitudeRoot(gain)), Am(A - 1.0), Ap(A + 1.0)
    {
        const double w = raisedOmega(sampleRate, f);
        // beta is sin w times sqrt((A^2 + 1)(1/S - 1) + 2A), so with S = 1 it is sqrt(2A) sin w.
        beta = std::sqrt(((A * A) + 1.0) * ((1.0 / S) - 1.0) + (A * 2.0)) * std::sin(w);
        m = std::cos(w) * Am;
        p = std::cos(w) * Ap;
    }

    double A, Am, Ap;
    double beta = 0.0, m = 0.0, p = 0.0;
};
} // namespace

namespace Kwel
{
juce::IIRCoefficients designHighPass(double sampleRate, double f, double Q) noexcept
{
    const double n = std::tan((f * pi) / sampleRate);
    const double e = (1.0 / Q) * n;
    const double nn = n * n;
    // Example: f = fs/4 gives n = 1, and with Q = 0.7071 c is about 0.2929, a1 is 0 and a2 is
    // about 0.1716.
    const double c = 1.0 / ((e + 1.0) + nn);
    return roundedCoefficients(c, c * -2.0, c, (nn - 1.0) * (c * 2.0), ((1.0 - e) + nn) * c);
}

juce::IIRCoefficients designBandPass(double sampleRate, double f, double Q) noexcept
{
    const double n = std::tan((f * pi) / sampleRate);
    const double r = 1.0 / Q;
    const double nn = n * n;
    const double e = r * n;
    const double c = 1.0 / ((e + 1.0) + nn);
    const double b = (c * n) * r;
    return roundedCoefficients(b, 0.0, -b, (nn - 1.0) * (c * 2.0), ((1.0 - e) + nn) * c);
}

juce::IIRCoefficients designPeak(double sampleRate, double f, double Q, float gain) noexcept
{
    const double A = amplitudeRoot(gain);
    const double w = raisedOmega(sampleRate, f);
    const double alpha = (std::sin(w) * 0.5) / Q;
    const double k = std::cos(w) * -2.0;
    const double alphaTimesA = alpha * A;
    const double alphaOverA = alpha / A;
    // Both polynomials are divided by a0 = 1 + alpha/A and share the b1 = a1 term; because A is
    // the gain's root, the response at f is A^2, the gain itself.
    const double c = 1.0 / (alphaOverA + 1.0);
    return roundedCoefficients((alphaTimesA + 1.0) * c, c * k, (1.0 - alphaTimesA) * c, c * k,
                               (1.0 - alphaOverA) * c);
}

juce::IIRCoefficients designLowShelf(double sampleRate, double f, double S, float gain) noexcept
{
    const ShelfTerms t(sampleRate, f, S, gain);
    // Example: a gain of 1 gives A = 1, m = 0 and Ap = 2, so every numerator term equals its
    // denominator term and the shelf is flat.
    const double d = 1.0 / ((t.m + t.Ap) + t.beta);
    return roundedCoefficients((((t.Ap - t.m) + t.beta) * t.A) * d,
                               ((t.Am - t.p) * (t.A * 2.0)) * d,
                               (((t.Ap - t.m) - t.beta) * t.A) * d, ((t.p + t.Am) * -2.0) * d,
                               ((t.m + t.Ap) - t.beta) * d);
}

juce::IIRCoefficients designHighShelf(double sampleRate, double f, double S, float gain) noexcept
{
    const ShelfTerms t(sampleRate, f, S, gain);
    const double d = 1.0 / ((t.Ap - t.m) + t.beta);
    return roundedCoefficients(
        (((t.m + t.Ap) + t.beta) * t.A) * d, ((t.p + t.Am) * (t.A * -2.0)) * d,
        (((t.m + t.Ap) - t.beta) * t.A) * d, ((t.Am - t.p) * 2.0) * d, ((t.Ap - t.m) - t.beta) * d);
}

juce::IIRCoefficients designAllPass(double sampleRate, double f, double Q) noexcept
{
    const double q = 1e-5 > Q ? 1e-5 : (Q > 1000.0 ? 1000.0 : Q);
    const double w = (1.0 / sampleRate) * (f * twoPi);
    const double alpha = std::sin(w) / (q * 2.0);
    const double h = alpha + 1.0;
    const double r = 1.0 / h;
    const double b0 = (1.0 - alpha) * r;
    const double b1 = (std::cos(w) * -2.0) * r;
    // The numerator mirrors the denominator (b0 = a2, b1 = a1, b2 = h times its reciprocal), which
    // gives unity magnitude at every frequency.
    return roundedCoefficients(b0, b1, h * r, b1, b0);
}

juce::IIRCoefficients designFirstOrderLowPass(double sampleRate, double f) noexcept
{
    const double a = f * pi;
    const double b = sampleRate * 2.0;
    const double k = 1.0 / (a + b);
    // Example: fs = 48000 and f = 1000 give b0 = b1 of about 0.03169 and a1 of about -0.9366.
    return roundedCoefficients(k * a, k * a, 0.0, -((b - a) * k), 0.0);
}

juce::IIRCoefficients designFirstOrderHighPass(double sampleRate, double f) noexcept
{
    const double a = f * pi;
    const double b = sampleRate * 2.0;
    const double k = 1.0 / (a + b);
    return roundedCoefficients(k * b, -(k * b), 0.0, -((b - a) * k), 0.0);
}
} // namespace Kwel
