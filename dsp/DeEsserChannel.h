#pragma once

#include "dsp/ChannelBiquad.h"
#include "dsp/OnePoleFilter.h"
#include "dsp/RmsDetector.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

/**
    The state one audio channel of the de-esser carries from block to block: the modelled
    Sallen-Key low-pass that splits the signal, the detector band's high-pass, the two RMS
    detectors, the band-limiting filters of the saturation polynomial, the DC blocker, the
    dither generator, the level gate and the last gain reduction.
*/
class DeEsserChannel
{
public:
    static constexpr int numSaturationFilters = 6;

    DeEsserChannel() = default;

    /** Computes every rate-dependent coefficient and designs the saturation filters. The
        split filter stays a pass-through until the de-esser gives it coefficients. */
    void prepare(double sampleRate) noexcept;

    /** True while every filter, detector and one-pole state is finite. */
    bool hasFiniteState() const noexcept;

    /** Returns every state to its freshly prepared value; coefficients and the generator's
        seed are kept. */
    void resetState() noexcept;

    /** Locked: another thread may give it a new design at any time. */
    ChannelBiquad<juce::IIRFilter> splitFilter;
    OnePoleFilter detectorHighPass;

    /** Designed once by prepare(), so nothing else ever writes them: no lock. */
    std::array<ChannelBiquad<juce::SingleThreadedIIRFilter>, numSaturationFilters>
        saturationFilters;
    RmsDetector highBandDetector;
    RmsDetector inputDetector;
    OnePoleFilter dcBlocker;

    /** Dither source, one step per sample. Seeded randomly; tests may call setSeed(). */
    juce::Random random;

    bool gateOpen = false;

    /** Gain reduction of the last processed sample, in dB (0 or more); read by the meter. */
    std::atomic<double> gainReductionDb{0.0};

    JUCE_DECLARE_NON_COPYABLE(DeEsserChannel)
};
