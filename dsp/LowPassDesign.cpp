#include "dsp/LowPassDesign.h"

#include "dsp/SallenKeyModel.h"

#include <cmath>

juce::IIRCoefficients roundedCoefficients(double b0, double b1, double b2, double a1,
                                          double a2) noexcept
{
    juce::IIRCoefficients result;
    result.coefficients[0] = static_cast<float>(b0);
    result.coefficients[1] = static_cast<float>(b1);
    result.coefficients[2] = static_cast<float>(b2);
    result.coefficients[3] = static_cast<float>(a1);
    result.coefficients[4] = static_cast<float>(a2);
    return result;
}

juce::IIRCoefficients designLowPass(double sampleRate, double Q, double frequency) noexcept
{
    const double pi = 3.141592653589793;
    const double n = 1.0 / std::tan((frequency * pi) / sampleRate);
    const double e = (1.0 / Q) * n;
    const double nn = n * n;
    const double c = 1.0 / ((e + 1.0) + nn);

    return roundedCoefficients(c, c * 2.0, c, (1.0 - nn) * (c * 2.0), ((1.0 - e) + nn) * c);
}

juce::IIRCoefficients designSallenKeyLowPass(double sampleRate, double r1, double r2) noexcept
{
    // The circuit's cut-off reaches 11.4 kHz. At low rates that lies near or above half the
    // rate, where the prewarping tan() passes pi/2 and the biquad turns unstable, so there the
    // cut-off is held at a fraction of the rate: the low band then passes everything well
    // below it at unity, and the high band keeps only the top of the spectrum. Below that
    // limit the design is the circuit's own. The Q never exceeds sqrt(C1 / C2) / 2, about 0.66, so
    // the held design has no resonant peak either.
    const double limit = sampleRate * maximumSplitCutoffRatio;
    const double cutoff = SallenKeyModel::cutoffHz(r1, r2);
    return designLowPass(sampleRate, SallenKeyModel::qualityFactor(r1, r2),
                         cutoff > limit ? limit : cutoff);
}
