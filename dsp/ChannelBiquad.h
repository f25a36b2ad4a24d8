#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

/**
    The coefficients and the two state values of one biquad, held in locals while a per-sample
    loop runs it beside other filters. A step is juce::IIRFilter's own recurrence, operation
    for operation, so a run of steps gives the bits of processSamples over the same samples.
    Sample is float, or a vector of channels side by side (see ChannelLanes.h).
*/
template <typename Sample> struct BiquadKernelOf
{
    Sample step(Sample in) noexcept
    {
        const Sample out = c0 * in + s1;
        s1 = c1 * in - c3 * out + s2;
        s2 = c2 * in - c4 * out;
        return out;
    }

    Sample c0, c1, c2, c3, c4;
    Sample s1, s2;
};

using BiquadKernel = BiquadKernelOf<float>;

/**
    A JUCE biquad (Base: juce::IIRFilter, which locks, or juce::SingleThreadedIIRFilter) whose
    design and state the de-esser takes into a BiquadKernel for a block and gives back after
    it, with the state snapped to zero as processSamples leaves it. The filter's lock is held
    from the take to the give-back, as processSamples holds it for its run, so a block runs
    wholly with one design and the lock is entered once a block.
*/
template <typename Base> class ChannelBiquad : public Base
{
public:
    /** True while the filter has coefficients; an inactive filter passes samples through. */
    bool isActive() const noexcept { return this->active; }

    bool hasFiniteState() const noexcept
    {
        return std::isfinite(this->v1) && std::isfinite(this->v2);
    }

    /** The design, read under the filter's lock (JUCE's getCoefficients() reads it without),
        so that the read never overlaps a new design given on another thread. */
    juce::IIRCoefficients getCoefficientsLocked() const noexcept
    {
        const juce::GenericScopedLock<decltype(this->processLock)> lock(this->processLock);
        return this->coefficients;
    }

    /** Enters the filter's lock and returns its design and state; giveBack() must follow. */
    BiquadKernel takeKernel() noexcept
    {
        this->processLock.enter();
        const auto* c = this->coefficients.coefficients;
        return {c[0], c[1], c[2], c[3], c[4], this->v1, this->v2};
    }

    /** Keeps the kernel's state (an inactive filter keeps its own) and leaves the lock. */
    void giveBack(BiquadKernel kernel) noexcept
    {
        if (this->active)
        {
            JUCE_SNAP_TO_ZERO(kernel.s1);
            JUCE_SNAP_TO_ZERO(kernel.s2);
            this->v1 = kernel.s1;
            this->v2 = kernel.s2;
        }

        this->processLock.exit();
    }
};
