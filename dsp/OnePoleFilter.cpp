/*
 * Derives the one-pole weights: alpha = 1 - exp(negativeOmega / sampleRate), and oneMinusAlpha is
 * its complement.
 */
#include "dsp/OnePoleFilter.h"

#include <cmath>

void OnePoleFilter::setCorner(double negativeOmega, double sampleRate) noexcept
{
    const double inv = 1.0 / sampleRate;
    alpha = 1.0 - std::exp(inv * negativeOmega);
    oneMinusAlpha = 1.0 - alpha;
}
