#include "dsp/KwelDeEsser.h"

#include "dsp/VecStatus.h"
#include "vector/VecOps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

// The per-channel routine. A block runs in sub-blocks of at most subBlockLength samples, so
// that its scratch signals stay in the first-level cache whatever the host's block length.
// Every state value runs on from one sub-block to the next, and the filters' states are
// snapped to zero only at the end of the block, as processSamples leaves them: the sub-blocks
// give exactly the block's result. Per-sample steps (dither, detectors, gate, gain, DC blocker)
// run in double precision, filters and signals in single precision; every operation is
// rounded once as written, so the order of the steps below is the result.

namespace
{
constexpr double inverseDbuReference = 1.2903225806451613; // 1 / 0.775 V
constexpr double gateOpenThreshold = -0.36;                // -36 dBu, scaled by 0.01
constexpr double gateCloseThreshold = -0.395;              // -39.5 dBu, scaled by 0.01

// The input RMS at which a closed gate opens (-36 dBu = 0.775 V * 10^-1.8), lowered by a
// millionth: below it the level in dBu is below -36 dBu by far more than log10's rounding, so
// a closed gate stays closed whatever that last bit would have been.
constexpr double clearlyClosedRms = 0.775 * 0.015848931924611134 * (1.0 - 1.0e-6);
constexpr double ditherAmplitude = 0.0001;
constexpr double generatorScale = 2.3283064365386963e-10; // 2^-32
constexpr float saturationScale = 7.44f;
constexpr float c2 = -0.00079f;
constexpr float c3 = 0.00269f;
constexpr float c4 = -0.001357f;
constexpr float c5 = -0.002229f;
constexpr float c6 = 0.000606f;
constexpr float c7 = 0.000944f;

using SaturationKernels = std::array<BiquadKernel, DeEsserChannel::numSaturationFilters>;

/** The state of the input stage, the band split and the detectors. */
struct DetectionState
{
    BiquadKernel split;
    bool splitActive;
    OnePoleFilter detectorHighPass;
    RmsDetector highBandDetector;
    RmsDetector inputDetector;
    std::uint64_t seed;
};

/** The state of the saturation filters and the DC blocker. */
struct SaturationState
{
    SaturationKernels filters;
    OnePoleFilter dcBlocker;
};

/** The channel's per-sample state, held in locals for one block: taken from the channel at
    its start and given back at its end. The saturation filters and the DC blocker only take
    part in the normal listen mode; in the others they keep their state. */
struct BlockState
{
    BlockState(DeEsserChannel& ch, bool withSaturation) noexcept
        : detection{ch.splitFilter.takeKernel(),
                    ch.splitFilter.isActive(),
                    ch.detectorHighPass,
                    ch.highBandDetector,
                    ch.inputDetector,
                    static_cast<std::uint64_t>(ch.random.getSeed())},
          gateOpen(ch.gateOpen), saturating(withSaturation)
    {
        if (saturating)
        {
            for (size_t k = 0; k < saturation.filters.size(); ++k)
                saturation.filters[k] = ch.saturationFilters[k].takeKernel();

            saturation.dcBlocker = ch.dcBlocker;
        }
    }

    void giveBack(DeEsserChannel& ch) const noexcept
    {
        if (detection.splitActive)
            ch.splitFilter.giveBack(detection.split);

        if (saturating)
        {
            for (size_t k = 0; k < saturation.filters.size(); ++k)
                ch.saturationFilters[k].giveBack(saturation.filters[k]);

            ch.dcBlocker.state = saturation.dcBlocker.state;
        }

        ch.detectorHighPass.state = detection.detectorHighPass.state;
        ch.highBandDetector.state = detection.highBandDetector.state;
        ch.inputDetector.state = detection.inputDetector.state;
        ch.random.setSeed(static_cast<juce::int64>(detection.seed));
        ch.gateOpen = gateOpen;
        ch.gainReductionDb.store(gainReductionDb, std::memory_order_relaxed);
    }

    DetectionState detection;
    SaturationState saturation{};
    bool gateOpen;
    bool saturating;
    double gainReductionDb = 0.0;
};

/** The scratch signals of one sub-block. */
struct SubBlock
{
    float* in;
    float* low;
    float* high;
    float* y;
    double* highBandRms;
    double* inputRms;
    int length;
};

/** One step of juce::Random's generator on the local seed: seed = (seed * 0x5DEECE66D + 11)
    mod 2^48; the result is bits 16 to 47 of the new seed. */
std::uint32_t nextRandom(std::uint64_t& seed) noexcept
{
    seed = (seed * 0x5DEECE66Dull + 11) & 0xFFFFFFFFFFFFull;
    return static_cast<std::uint32_t>(seed >> 16);
}

double toDbu(double rms) noexcept
{
    return std::log10(rms * inverseDbuReference) * 20.0;
}

/** Input gain, dither, band split and both detectors, sample by sample: fills in, low, high
    and the two detectors' levels of the sub-block. */
void splitAndDetect(DetectionState& state, float inputGain, const float* samples,
                    const SubBlock& block) noexcept
{
    auto s = state;

    for (int i = 0; i < block.length; ++i)
    {
        const float gained = samples[i] * inputGain;
        const double u = nextRandom(s.seed) * generatorScale;
        const float in =
            static_cast<float>(((u - 0.5) * ditherAmplitude) + static_cast<double>(gained));

        const float low = s.splitActive ? s.split.step(in) : in;
        const float high = in - low;

        const double hv = high;
        const float h = static_cast<float>(hv - s.detectorHighPass.step(hv));
        s.highBandDetector.process(static_cast<double>(h));
        s.inputDetector.process(static_cast<double>(in));

        block.in[i] = in;
        block.low[i] = low;
        block.high[i] = high;
        block.highBandRms[i] = s.highBandDetector.state;
        block.inputRms[i] = s.inputDetector.state;
    }

    state = s;
}

/**
    Level gate and gain computer, sample by sample: writes the gain-reduced source into y. While
    the gate is closed and the input is clearly below the opening level the gate stays closed
    without the input's level in dBu; the high band's level only matters while the gate is
    open; and a reduction of 0 dB is a gain of exactly 1. Those calls are skipped.
*/
void reduceGain(BlockState& state, const std::atomic<double>& rangeDb, bool highBandOnly,
                const SubBlock& block) noexcept
{
    const float* source = highBandOnly ? block.high : block.in;
    bool gateOpen = state.gateOpen;
    double gr = state.gainReductionDb;

    for (int i = 0; i < block.length; ++i)
    {
        if (!gateOpen && block.inputRms[i] < clearlyClosedRms)
        {
            gr = 0.0;
            block.y[i] = source[i];
            continue;
        }

        const double lin = toDbu(block.inputRms[i]);
        const double threshold = gateOpen ? gateCloseThreshold : gateOpenThreshold;

        if (lin * 0.01 >= threshold)
        {
            gateOpen = true;
            const double lh = toDbu(block.highBandRms[i]);
            const double d = lh - (lin - rangeDb.load(std::memory_order_relaxed));
            gr = d > 0.0 ? d : 0.0;
        }
        else
        {
            gateOpen = false;
            gr = 0.0;
        }

        double gain = 1.0;

        if (gr != 0.0)
            gain = (-gr > -100.0) ? std::pow(10.0, -gr * 0.05) : 0.0;

        block.y[i] = static_cast<float>(static_cast<double>(source[i]) * gain);
    }

    state.gateOpen = gateOpen;
    state.gainReductionDb = gr;
}

/**
    A band-limited seventh-order polynomial, then the DC blocker, over y in place. Each power
    is low-passed to the Nyquist frequency divided by its order before the next powers are
    formed from it; the six filters run side by side, sample by sample, each with its own
    operations in its own order.
*/
void saturate(SaturationState& state, float* y, int n) noexcept
{
    auto f = state.filters;
    auto dc = state.dcBlocker;
    const float inverseScale = 1.0f / saturationScale;

    for (int i = 0; i < n; ++i)
    {
        const float x = y[i] * inverseScale;
        const float x2 = f[0].step(x * x);
        const float x3 = f[1].step(x2 * x);
        const float x4 = f[2].step(x2 * x2);
        const float x5 = f[3].step(x3 * x2);
        const float x6 = f[4].step(x3 * x3);
        const float x7 = f[5].step(x4 * x3);

        const float sum = (((((x + x2 * c2) + x3 * c3) + x4 * c4) + x5 * c5) + x6 * c6) + x7 * c7;
        const double v = static_cast<float>(sum * saturationScale);
        y[i] = static_cast<float>(v - dc.step(v));
    }

    state.filters = f;
    state.dcBlocker = dc;
}

/** Composes the listen mode's output of the sub-block into samples, the input gain undone. */
void writeOutput(int mode, bool highBandOnly, float inputGain, const SubBlock& block,
                 float* samples) noexcept
{
    const int n = block.length;

    if (mode == KwelDeEsser::listenDetector)
    {
        checkVecStatus(vecDivConst(block.high, inputGain, samples, n), n);
        return;
    }

    if (highBandOnly)
        checkVecStatus(vecAdd(block.low, block.y, block.y, n), n); // out = low + y

    if (mode == KwelDeEsser::listenDifference)
        checkVecStatus(vecSub(block.in, block.y, block.y, n), n); // out - in

    checkVecStatus(vecDivConst(block.y, inputGain, samples, n), n);
}
} // namespace

void KwelDeEsser::processChannel(float* samples, int numSamples, int channel) noexcept
{
    auto* ch = channels[channel];

    if (ch == nullptr)
        return;

    pool.prepare(std::min(numSamples, subBlockLength));

    if (numSamples < 1)
        return;

    const float inputGainAsFloat = static_cast<float>(inputGain);

    // Another thread may change these at any time: each is read once, so that a whole block
    // follows one setting and never takes its source from one and its output from another.
    const bool highBandOnly = hfOnly.load(std::memory_order_relaxed);
    const int mode = listenMode.load(std::memory_order_relaxed);

    const PooledSignal in(pool);
    const PooledSignal low(pool);
    const PooledSignal high(pool);
    const PooledSignal y(pool);
    std::array<double, subBlockLength> highBandRms, inputRms;
    BlockState state(*ch, mode == listenOutput);

    for (int start = 0; start < numSamples; start += subBlockLength)
    {
        const SubBlock block{in.data,
                             low.data,
                             high.data,
                             y.data,
                             highBandRms.data(),
                             inputRms.data(),
                             std::min(subBlockLength, numSamples - start)};

        splitAndDetect(state.detection, inputGainAsFloat, samples + start, block);
        reduceGain(state, rangeDb, highBandOnly, block);

        if (mode == listenOutput)
            saturate(state.saturation, block.y, block.length);

        writeOutput(mode, highBandOnly, inputGainAsFloat, block, samples + start);
    }

    state.giveBack(*ch);

    if (!ch->hasFiniteState())
        ch->resetState();
}
