/*
 * Sets up, checks and clears one channel's de-esser state. prepare gives the one-pole filters and
 * both detectors their rate and designs the six saturation low-passes. At 48 kHz, for example,
 * filter 0 gets 24000 / 2 = 12000 Hz and filter 5 gets 24000 / 7 ≈ 3429 Hz. hasFiniteState reports
 * whether any state has become NaN or infinite.
 */
#include "dsp/DeEsserChannel.h"

#include "dsp/LowPassDesign.h"

namespace
{
constexpr double detectorHighPassOmega = -39835.394847518575; // -2 pi 6340 Hz
constexpr double dcBlockerOmega = -18.84955592153876;         // -2 pi 3 Hz
constexpr double detectorTimeConstant = 0.005;
constexpr double saturationFilterQ = 0.7071067811865476;
} // namespace

void DeEsserChannel::prepare(double sampleRate) noexcept
{
    detectorHighPass.setCorner(detectorHighPassOmega, sampleRate);

    for (auto* detector : {&highBandDetector, &inputDetector})
    {
        detector->setSampleRate(sampleRate);
        detector->setTimeConstant(detectorTimeConstant);
    }

    dcBlocker.setCorner(dcBlockerOmega, sampleRate);

    // Filter k band-limits the power k + 2 of the saturation to the Nyquist frequency / (k + 2).
    for (int k = 0; k < numSaturationFilters; ++k)
        saturationFilters[static_cast<std::size_t>(k)].setCoefficients(
            designLowPass(sampleRate, saturationFilterQ, (sampleRate * 0.5) / (k + 2)));
}

bool DeEsserChannel::hasFiniteState() const noexcept
{
    bool finite = splitFilter.hasFiniteState() && std::isfinite(detectorHighPass.state) &&
                  std::isfinite(highBandDetector.state) && std::isfinite(inputDetector.state) &&
                  std::isfinite(dcBlocker.state);

    for (const auto& filter : saturationFilters)
        finite = finite && filter.hasFiniteState();

    return finite;
}

// Coefficients and random are left untouched, the gate closes and the meter's reading returns to 0
// dB.
void DeEsserChannel::resetState() noexcept
{
    splitFilter.reset();

    for (auto& filter : saturationFilters)
        filter.reset();

    detectorHighPass.state = 0.0;
    dcBlocker.state = 0.0;
    // The detectors return to RmsDetector::initialState, not to zero like the one-pole states.
    highBandDetector.state = RmsDetector::initialState;
    inputDetector.state = RmsDetector::initialState;
    gateOpen = false;
    gainReductionDb.store(0.0, std::memory_order_relaxed);
}
