// The de-esser's per-channel routine as it stood before sub-blocks and side-by-side filters:
// whole-block vector passes on pooled signals, the split and saturation filters run one after
// another through processSamples. The benchmark times it beside processChannel, and a test
// checks that both give the same bits.

#include "BaselineDeEsser.h"

#include "vector/VecOps.h"

#include <cmath>
#include <cstdint>

namespace
{
constexpr double inverseDbuReference = 1.2903225806451613; // 1 / 0.775 V
constexpr double gateOpenThreshold = -0.36;                // -36 dBu, scaled by 0.01
constexpr double gateCloseThreshold = -0.395;              // -39.5 dBu, scaled by 0.01
constexpr double ditherAmplitude = 0.0001;
constexpr double generatorScale = 2.3283064365386963e-10; // 2^-32
constexpr float saturationScale = 7.44f;
constexpr float c2 = -0.00079f;
constexpr float c3 = 0.00269f;
constexpr float c4 = -0.001357f;
constexpr float c5 = -0.002229f;
constexpr float c6 = 0.000606f;
constexpr float c7 = 0.000944f;

/** Adds a small uniform noise, one generator step per sample. */
void addDither(juce::Random& random, float* in, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const double u = static_cast<std::uint32_t>(random.nextInt()) * generatorScale;
        in[i] = static_cast<float>(((u - 0.5) * ditherAmplitude) + static_cast<double>(in[i]));
    }
}

double toDbu(double rms) noexcept
{
    return std::log10(rms * inverseDbuReference) * 20.0;
}

/**
    Runs the detectors, the level gate and the gain computer over the block and writes the
    gain-reduced source into y. The high band's level only matters while the gate is open,
    and a reduction of 0 dB is a gain of exactly 1, so those calls are skipped.
*/
void reduceGain(DeEsserChannel& ch, const std::atomic<double>& rangeDb, const float* high,
                const float* in, const float* source, float* y, int numSamples) noexcept
{
    auto& highPass = ch.detectorHighPass;
    bool gateOpen = ch.gateOpen;
    double gr = 0.0;

    for (int i = 0; i < numSamples; ++i)
    {
        const double hv = high[i];
        const float h = static_cast<float>(hv - highPass.step(hv));
        ch.highBandDetector.process(static_cast<double>(h));
        ch.inputDetector.process(static_cast<double>(in[i]));

        const double lin = toDbu(ch.inputDetector.state);
        const double threshold = gateOpen ? gateCloseThreshold : gateOpenThreshold;

        if (lin * 0.01 >= threshold)
        {
            gateOpen = true;
            const double lh = toDbu(ch.highBandDetector.state);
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

        y[i] = static_cast<float>(static_cast<double>(source[i]) * gain);
    }

    ch.gateOpen = gateOpen;
    ch.gainReductionDb.store(gr, std::memory_order_relaxed);
}

/** A band-limited seventh-order polynomial: each power is low-passed to the Nyquist
    frequency divided by its order before the next powers are formed from it. */
void saturate(DeEsserChannel& ch, PooledSignal& y) noexcept
{
    auto& filters = ch.saturationFilters;
    const int n = y.length;

    const PooledSignal x = y / saturationScale;
    const PooledSignal x2 = x * x;
    filters[0].processSamples(x2.data, n);
    const PooledSignal x3 = x2 * x;
    filters[1].processSamples(x3.data, n);
    const PooledSignal x4 = x2 * x2;
    filters[2].processSamples(x4.data, n);
    const PooledSignal x5 = x3 * x2;
    filters[3].processSamples(x5.data, n);
    const PooledSignal x6 = x3 * x3;
    filters[4].processSamples(x6.data, n);
    const PooledSignal x7 = x4 * x3;
    filters[5].processSamples(x7.data, n);

    const PooledSignal w7 = x7 * c7;
    const PooledSignal w6 = x6 * c6;
    const PooledSignal w5 = x5 * c5;
    const PooledSignal w4 = x4 * c4;
    const PooledSignal w3 = x3 * c3;
    const PooledSignal w2 = x2 * c2;

    y = ((((((x + w2) + w3) + w4) + w5) + w6) + w7) * saturationScale;

    for (int i = 0; i < n; ++i)
    {
        const double v = y.data[i];
        y.data[i] = static_cast<float>(v - ch.dcBlocker.step(v));
    }
}
} // namespace

void BaselineDeEsser::processChannel(KwelDeEsser& deEsser, float* samples, int numSamples,
                                     int channel) noexcept
{
    auto* ch = deEsser.channels[channel];

    if (ch == nullptr)
        return;

    pool.prepare(numSamples);

    if (numSamples < 1)
        return;

    const float inputGainAsFloat = static_cast<float>(deEsser.inputGain);

    // Another thread may change these at any time: each is read once, so that a whole block
    // follows one setting and never takes its source from one and its output from another.
    const bool highBandOnly = deEsser.hfOnly.load(std::memory_order_relaxed);
    const int mode = deEsser.listenMode.load(std::memory_order_relaxed);

    PooledSignal in(pool);
    PooledSignal low(pool);
    PooledSignal high(pool);
    PooledSignal y(pool);

    vecCopy(samples, in.data, numSamples);
    vecMulConstInPlace(inputGainAsFloat, in.data, numSamples);
    addDither(ch->random, in.data, numSamples);

    low = in;
    ch->splitFilter.processSamples(low.data, numSamples);
    high = in - low;

    const PooledSignal& source = highBandOnly ? high : in;
    reduceGain(*ch, deEsser.rangeDb, high.data, in.data, source.data, y.data, numSamples);

    if (mode == KwelDeEsser::listenOutput)
        saturate(*ch, y);

    const PooledSignal out = highBandOnly ? low + y : y;
    const PooledSignal result = mode == KwelDeEsser::listenDetector ? high / inputGainAsFloat
                                : mode == KwelDeEsser::listenDifference
                                    ? (out - in) / inputGainAsFloat
                                    : out / inputGainAsFloat;
    vecCopy(result.data, samples, result.length);

    if (!ch->hasFiniteState())
        ch->resetState();
}
