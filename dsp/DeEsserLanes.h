#pragma once

#include "dsp/ChannelLanes.h"
#include "dsp/DeEsserChannel.h"

#include <array>
#include <cstddef>
#include <cstdint>

/**
    The per-sample state and steps of N de-esser channels side by side: one channel, or two
    whose independent recurrences run together in the lanes of vector registers, each lane
    with its own operations in its own order. The de-esser takes a block's state from its
    channels into these, runs them, and gives the state back at the end of the block.
    Per-sample steps (dither, detectors, DC blocker) run in double precision, filters and
    signals in single precision; every operation is rounded once as written.
*/
namespace DeEsserLanes
{
using std::size_t;

constexpr double ditherAmplitude = 0.0001;
constexpr double generatorScale = 2.3283064365386963e-10; // 2^-32
constexpr float saturationScale = 7.44f;
constexpr float c2 = -0.00079f;
constexpr float c3 = 0.00269f;
constexpr float c4 = -0.001357f;
constexpr float c5 = -0.002229f;
constexpr float c6 = 0.000606f;
constexpr float c7 = 0.000944f;

/**
    The bound at which the six higher powers of the saturation take their input, y / 7.44. With
    HF off a full-scale signal reaches at most 13.79 / 7.44 = 1.854 there (the input gain over
    the scale; the dither adds 0.00001), so every such signal keeps its polynomial to the bit,
    with 8 % to spare; with HF on, so does every one whose high band stays within 1.08 times full
    scale (the split's high band rises to 1.25 times a sine's level above its cut-off, and to
    twice a step's). At the bound the powers add at most 4.3 % (+0.36 dB) to the linear term, and
    beyond it no more, so a louder input comes out barely coloured instead of growing with the
    seventh power. A bound that covered the whole high band would keep that growth: at 2.3 the
    powers add 11 %, at 3.8 they add more than twice the signal.
*/
constexpr float powerInputBound = 2.0f;

/**
    The largest input magnitude taken as it is: some 720 dB above full scale, where no audio
    lies, and low enough that the input gain, the band split's overshoot, the DC blocker and the
    output's sums all stay below the largest float. Finite samples beyond it are held at it.
*/
constexpr float inputLimit = 1.0e36f;

/** The scratch signals of one channel's sub-block. */
struct SubBlock
{
    float* in;
    float* low;
    float* high;
    float* y;
    double* highBandRms;
    double* inputRms;
};

/** One step of juce::Random's generator on the local seed: seed = (seed * 0x5DEECE66D + 11)
    mod 2^48; the result is bits 16 to 47 of the new seed. */
inline std::uint32_t nextRandom(std::uint64_t& seed) noexcept
{
    seed = (seed * 0x5DEECE66Dull + 11) & 0xFFFFFFFFFFFFull;
    return static_cast<std::uint32_t>(seed >> 16);
}

/** Each lane held within -bound...bound; NaN stays NaN. */
template <typename Sample> Sample heldWithin(Sample v, float bound) noexcept
{
    return v > bound ? bound : (v < -bound ? -bound : v);
}

/** The channels that run side by side. */
template <size_t N> using Lanes = std::array<DeEsserChannel*, N>;

/** One value of each lane's channel, packed. */
template <size_t N, typename Get> auto gather(const Lanes<N>& lanes, Get get) noexcept
{
    std::array<decltype(get(*lanes[0])), N> values;
    for (size_t c = 0; c < N; ++c)
        values[c] = get(*lanes[c]);
    return pack(values);
}

/** The kernels of N channels' filters packed into one kernel of N lanes. */
template <size_t N>
BiquadKernelOf<FloatLanes<N>> packKernels(const std::array<BiquadKernel, N>& kernels) noexcept
{
    BiquadKernelOf<FloatLanes<N>> packed{};

    for (size_t c = 0; c < N; ++c)
    {
        const auto& k = kernels[c];
        setLane(packed.c0, c, k.c0);
        setLane(packed.c1, c, k.c1);
        setLane(packed.c2, c, k.c2);
        setLane(packed.c3, c, k.c3);
        setLane(packed.c4, c, k.c4);
        setLane(packed.s1, c, k.s1);
        setLane(packed.s2, c, k.s2);
    }

    return packed;
}

/** Channel c's kernel out of a packed kernel. */
template <typename Sample>
BiquadKernel laneKernel(const BiquadKernelOf<Sample>& k, size_t c) noexcept
{
    return {lane(k.c0, c), lane(k.c1, c), lane(k.c2, c), lane(k.c3, c),
            lane(k.c4, c), lane(k.s1, c), lane(k.s2, c)};
}

/** A one-pole filter of N lanes. */
template <size_t N> struct OnePoleLanes
{
    using Value = DoubleLanes<N>;

    static OnePoleLanes take(const Lanes<N>& lanes, OnePoleFilter DeEsserChannel::*filter) noexcept
    {
        return {gather(lanes, [filter](const DeEsserChannel& ch) { return (ch.*filter).alpha; }),
                gather(lanes,
                       [filter](const DeEsserChannel& ch) { return (ch.*filter).oneMinusAlpha; }),
                gather(lanes, [filter](const DeEsserChannel& ch) { return (ch.*filter).state; })};
    }

    Value step(Value x) noexcept
    {
        state = OnePoleFilter::next(x, state, alpha, oneMinusAlpha);
        return state;
    }

    Value alpha, oneMinusAlpha, state;
};

/** An RMS detector of N lanes. */
template <size_t N> struct RmsDetectorLanes
{
    using Value = DoubleLanes<N>;

    static RmsDetectorLanes take(const Lanes<N>& lanes, RmsDetector DeEsserChannel::*d) noexcept
    {
        return {gather(lanes, [d](const DeEsserChannel& ch) { return (ch.*d).coefficient; }),
                gather(lanes, [d](const DeEsserChannel& ch) { return (ch.*d).floor; }),
                gather(lanes, [d](const DeEsserChannel& ch) { return (ch.*d).state; })};
    }

    void process(Value x) noexcept { state = RmsDetector::next(state, x, coefficient, floor); }

    Value coefficient, floor, state;
};

/** The input stage, the band split and the detectors of N channels side by side. */
template <size_t N> struct DetectionState
{
    using Sample = FloatLanes<N>;
    using Value = DoubleLanes<N>;

    /** Takes the channels' states; the split filters must be all active or all inactive. */
    static DetectionState take(const Lanes<N>& lanes) noexcept
    {
        std::array<BiquadKernel, N> split;
        std::array<std::uint64_t, N> seeds;

        for (size_t c = 0; c < N; ++c)
        {
            split[c] = lanes[c]->splitFilter.takeKernel();
            seeds[c] = static_cast<std::uint64_t>(lanes[c]->random.getSeed());
        }

        return {packKernels(split),
                lanes[0]->splitFilter.isActive(),
                OnePoleLanes<N>::take(lanes, &DeEsserChannel::detectorHighPass),
                RmsDetectorLanes<N>::take(lanes, &DeEsserChannel::highBandDetector),
                RmsDetectorLanes<N>::take(lanes, &DeEsserChannel::inputDetector),
                seeds};
    }

    void giveBack(size_t c, DeEsserChannel& ch) const noexcept
    {
        ch.splitFilter.giveBack(laneKernel(split, c));

        ch.detectorHighPass.state = lane(detectorHighPass.state, c);
        ch.highBandDetector.state = lane(highBandDetector.state, c);
        ch.inputDetector.state = lane(inputDetector.state, c);
        ch.random.setSeed(static_cast<juce::int64>(seeds[c]));
    }

    /** Dither, band split and both detectors for one input sample of each lane (input gain
        applied): writes sample i of each channel's in, low, high and detector levels. */
    void step(Sample gained, const std::array<SubBlock, N>& blocks, int i) noexcept
    {
        std::array<double, N> u;
        for (size_t c = 0; c < N; ++c)
            u[c] = nextRandom(seeds[c]) * generatorScale;

        const Sample in = toFloat(((pack(u) - 0.5) * ditherAmplitude) + toDouble(gained));
        const Sample low = splitActive ? split.step(in) : in;
        const Sample high = in - low;

        const Value hv = toDouble(high);
        const Sample h = toFloat(hv - detectorHighPass.step(hv));
        highBandDetector.process(toDouble(h));
        inputDetector.process(toDouble(in));

        for (size_t c = 0; c < N; ++c)
        {
            blocks[c].in[i] = lane(in, c);
            blocks[c].low[i] = lane(low, c);
            blocks[c].high[i] = lane(high, c);
            blocks[c].highBandRms[i] = lane(highBandDetector.state, c);
            blocks[c].inputRms[i] = lane(inputDetector.state, c);
        }
    }

    BiquadKernelOf<Sample> split;
    bool splitActive;
    OnePoleLanes<N> detectorHighPass;
    RmsDetectorLanes<N> highBandDetector;
    RmsDetectorLanes<N> inputDetector;
    std::array<std::uint64_t, N> seeds;
};

/** One channel's level gate and last gain reduction. */
struct GateState
{
    bool open;
    double gainReductionDb;
};

/** The saturation filters and the DC blockers of N channels side by side. */
template <size_t N> struct SaturationState
{
    using Sample = FloatLanes<N>;

    static SaturationState take(const Lanes<N>& lanes) noexcept
    {
        SaturationState s;

        for (size_t k = 0; k < s.filters.size(); ++k)
        {
            std::array<BiquadKernel, N> kernels;
            for (size_t c = 0; c < N; ++c)
                kernels[c] = lanes[c]->saturationFilters[k].takeKernel();
            s.filters[k] = packKernels(kernels);
        }

        s.dcBlocker = OnePoleLanes<N>::take(lanes, &DeEsserChannel::dcBlocker);
        return s;
    }

    void giveBack(size_t c, DeEsserChannel& ch) const noexcept
    {
        for (size_t k = 0; k < filters.size(); ++k)
            ch.saturationFilters[k].giveBack(laneKernel(filters[k], c));

        ch.dcBlocker.state = lane(dcBlocker.state, c);
    }

    /**
        A band-limited seventh-order polynomial, then the DC blocker. Each power is low-passed
        to the Nyquist frequency divided by its order before the next powers are formed from
        it. The powers take the input held within powerInputBound, the linear term takes it as
        it is.
    */
    Sample step(Sample y) noexcept
    {
        constexpr float inverseScale = 1.0f / saturationScale;
        auto& f = filters;
        const Sample x = y * inverseScale;
        const Sample xb = heldWithin(x, powerInputBound);
        const Sample x2 = f[0].step(xb * xb);
        const Sample x3 = f[1].step(x2 * xb);
        const Sample x4 = f[2].step(x2 * x2);
        const Sample x5 = f[3].step(x3 * x2);
        const Sample x6 = f[4].step(x3 * x3);
        const Sample x7 = f[5].step(x4 * x3);

        const Sample sum = (((((x + x2 * c2) + x3 * c3) + x4 * c4) + x5 * c5) + x6 * c6) + x7 * c7;
        const auto v = toDouble(sum * saturationScale);
        return toFloat(v - dcBlocker.step(v));
    }

    std::array<BiquadKernelOf<Sample>, DeEsserChannel::numSaturationFilters> filters;
    OnePoleLanes<N> dcBlocker;
};

/**
    The per-sample state of N channels, held in locals for one block: taken from the channels
    at its start and given back at its end. The saturation filters and the DC blockers only
    take part in the normal listen mode; in the others they keep their state.
*/
template <size_t N> struct BlockState
{
    BlockState(const Lanes<N>& lanes, bool withSaturation) noexcept
        : channels(lanes), detection(DetectionState<N>::take(lanes)),
          saturation(withSaturation ? SaturationState<N>::take(lanes) : SaturationState<N>{}),
          saturating(withSaturation)
    {
        for (size_t c = 0; c < N; ++c)
            gate[c] = {lanes[c]->gateOpen, 0.0};
    }

    void giveBack() const noexcept
    {
        for (size_t c = 0; c < N; ++c)
        {
            auto& ch = *channels[c];
            detection.giveBack(c, ch);

            if (saturating)
                saturation.giveBack(c, ch);

            ch.gateOpen = gate[c].open;
            ch.gainReductionDb.store(gate[c].gainReductionDb, std::memory_order_relaxed);
        }
    }

    Lanes<N> channels;
    DetectionState<N> detection;
    SaturationState<N> saturation;
    bool saturating;
    std::array<GateState, N> gate;
};
} // namespace DeEsserLanes
