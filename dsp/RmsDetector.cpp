/*
 * Keeps the update weight, half of 1 - exp(-1 / (time constant x sample rate)), current: the
 * constructor and both setters recompute it.
 */
#include "dsp/RmsDetector.h"

#include <cmath>

RmsDetector::RmsDetector() noexcept
{
    setSampleRate(sampleRate);
}

void RmsDetector::setSampleRate(double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    // With the defaults of 0.05 s at 44100 Hz the exponent is -1/2205, giving a weight of about
    // 0.000227.
    coefficient = (1.0 - std::exp(-1.0 / (timeConstant * sampleRate))) * 0.5;
}

void RmsDetector::setTimeConstant(double seconds) noexcept
{
    timeConstant = seconds;
    coefficient = (1.0 - std::exp(-1.0 / (sampleRate * timeConstant))) * 0.5;
}
