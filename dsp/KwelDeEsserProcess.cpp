#include "dsp/KwelDeEsser.h"

#include "dsp/DeEsserLanes.h"
#include "dsp/VecStatus.h"
#include "vector/VecOps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

// The per-channel routine, for one channel or for two side by side (see DeEsserLanes.h). A
// block runs in sub-blocks of at most subBlockLength samples, so that its scratch signals stay
// in the first-level cache whatever the host's block length. Every state value runs on from
// one sub-block to the next, and the filters' states are snapped to zero only at the end of
// the block, as processSamples leaves them: the sub-blocks give exactly the block's result.
// The gate and gain computer run in double precision; every operation is rounded once as
// written, so the order of the steps below is the result.

namespace
{
constexpr double inverseDbuReference = 1.2903225806451613; // 1 / 0.775 V
constexpr double gateOpenThreshold = -0.36;                // -36 dBu, scaled by 0.01
constexpr double gateCloseThreshold = -0.395;              // -39.5 dBu, scaled by 0.01

// The input RMS at which a closed gate opens (-36 dBu = 0.775 V * 10^-1.8), lowered by a
// millionth: below it the level in dBu is below -36 dBu by far more than log10's rounding, so
// a closed gate stays closed whatever that last bit would have been.
constexpr double clearlyClosedRms = 0.775 * 0.015848931924611134 * (1.0 - 1.0e-6);

using DeEsserLanes::BlockState;
using DeEsserLanes::DetectionState;
using DeEsserLanes::GateState;
using DeEsserLanes::Lanes;
using DeEsserLanes::SaturationState;
using DeEsserLanes::SubBlock;

double toDbu(double rms) noexcept
{
    return std::log10(rms * inverseDbuReference) * 20.0;
}

/** Input gain, dither, band split and both detectors of N channels, sample by sample. */
template <size_t N>
void splitAndDetect(DetectionState<N>& state, float inputGain,
                    const std::array<const float*, N>& samples,
                    const std::array<SubBlock, N>& blocks, int length) noexcept
{
    for (int i = 0; i < length; ++i)
    {
        std::array<float, N> x;
        for (size_t c = 0; c < N; ++c)
            x[c] = samples[c][i];

        state.step(pack(x) * inputGain, blocks, i);
    }
}

/** Holds the finite samples beyond +-inputLimit at it, in place; true when there were any.
    NaN and infinities stay as they are. The largest magnitude is found first, in one pass that
    costs next to nothing; a block holding an infinity is spoiled by it anyway and its channel
    starts afresh, so only a largest magnitude that is finite calls for the hold. */
bool holdBeyondLimit(float* x, int length) noexcept
{
    float largest = 0.0f;
    for (int i = 0; i < length; ++i)
    {
        const float magnitude = std::abs(x[i]);
        largest = magnitude > largest ? magnitude : largest;
    }

    if (!(largest > DeEsserLanes::inputLimit && largest <= std::numeric_limits<float>::max()))
        return false;

    for (int i = 0; i < length; ++i)
        if (std::abs(x[i]) > DeEsserLanes::inputLimit)
            x[i] = std::copysign(DeEsserLanes::inputLimit, x[i]);

    return true;
}

/**
    Level gate and gain computer of one channel, sample by sample: writes the gain-reduced
    source into y. While the gate is closed and the input is clearly below the opening level
    the gate stays closed without the input's level in dBu; the high band's level only matters
    while the gate is open; and a reduction of 0 dB is a gain of exactly 1. Those calls are
    skipped.
*/
void reduceGain(GateState& state, const std::atomic<double>& rangeDb, bool highBandOnly,
                const SubBlock& block, int length) noexcept
{
    const float* source = highBandOnly ? block.high : block.in;
    bool gateOpen = state.open;
    double gr = state.gainReductionDb;

    for (int i = 0; i < length; ++i)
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

    state.open = gateOpen;
    state.gainReductionDb = gr;
}

/** The saturation of N channels over their y signals in place, sample by sample. */
template <size_t N>
void saturate(SaturationState<N>& state, const std::array<SubBlock, N>& blocks, int length) noexcept
{
    for (int i = 0; i < length; ++i)
    {
        std::array<float, N> y;
        for (size_t c = 0; c < N; ++c)
            y[c] = blocks[c].y[i];

        const auto saturated = state.step(pack(y));

        for (size_t c = 0; c < N; ++c)
            blocks[c].y[i] = lane(saturated, c);
    }
}

/** Composes the listen mode's output of the sub-block into samples, the input gain undone. */
void writeOutput(int mode, bool highBandOnly, float inputGain, const SubBlock& block, int n,
                 float* samples) noexcept
{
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

/** One channel's scratch signals: four pooled signals of a sub-block and the detectors'
    levels. */
struct ChannelScratch
{
    explicit ChannelScratch(SignalPool& pool) noexcept : in(pool), low(pool), high(pool), y(pool) {}

    SubBlock subBlock() noexcept
    {
        return {in.data, low.data, high.data, y.data, highBandRms.data(), inputRms.data()};
    }

    const PooledSignal in, low, high, y;
    std::array<double, KwelDeEsser::subBlockLength> highBandRms, inputRms;
};

/** One channel's scratch signals for each index. */
template <size_t... I>
std::array<ChannelScratch, sizeof...(I)> takeScratch(SignalPool& pool,
                                                     std::index_sequence<I...>) noexcept
{
    return {{(static_cast<void>(I), ChannelScratch(pool))...}};
}

/** The settings a block follows from start to end. */
struct BlockSettings
{
    float inputGain;
    bool highBandOnly;
    int mode;
};

/** Reads the settings once for the block: another thread may change them at any time, and a
    block must never take its source from one setting and its output from another. */
BlockSettings readSettings(const KwelDeEsser& deEsser) noexcept
{
    return {static_cast<float>(deEsser.inputGain), deEsser.hfOnly.load(std::memory_order_relaxed),
            deEsser.listenMode.load(std::memory_order_relaxed)};
}

/** De-esses the blocks of N channels side by side, sub-block by sub-block. */
template <size_t N>
void processLanes(const Lanes<N>& lanes, const std::array<float*, N>& samples, int numSamples,
                  const BlockSettings& settings, const std::atomic<double>& rangeDb,
                  SignalPool& pool) noexcept
{
    constexpr int subBlockLength = KwelDeEsser::subBlockLength;
    const bool saturating = settings.mode == KwelDeEsser::listenOutput;
    auto scratch = takeScratch(pool, std::make_index_sequence<N>());
    BlockState<N> state(lanes, saturating);
    std::array<SubBlock, N> blocks;
    std::array<bool, N> held{};

    for (size_t c = 0; c < N; ++c)
        blocks[c] = scratch[c].subBlock();

    for (int start = 0; start < numSamples; start += subBlockLength)
    {
        const int length = std::min(subBlockLength, numSamples - start);
        std::array<const float*, N> input;

        for (size_t c = 0; c < N; ++c)
        {
            input[c] = samples[c] + start;
            held[c] = holdBeyondLimit(samples[c] + start, length) || held[c];
        }

        splitAndDetect(state.detection, settings.inputGain, input, blocks, length);

        for (size_t c = 0; c < N; ++c)
            reduceGain(state.gate[c], rangeDb, settings.highBandOnly, blocks[c], length);

        if (saturating)
            saturate(state.saturation, blocks, length);

        for (size_t c = 0; c < N; ++c)
            writeOutput(settings.mode, settings.highBandOnly, settings.inputGain, blocks[c], length,
                        samples[c] + start);
    }

    state.giveBack();

    // A channel whose input was held, or whose state is no longer finite, starts afresh.
    for (size_t c = 0; c < N; ++c)
        if (held[c] || !lanes[c]->hasFiniteState())
            lanes[c]->resetState();
}
} // namespace

void KwelDeEsser::processChannel(float* samples, int numSamples, int channel) noexcept
{
    auto* ch = channels[channel];

    if (ch == nullptr)
        return;

    pool.prepare(std::min(numSamples, subBlockLength));

    if (numSamples > 0)
        processLanes<1>({ch}, {samples}, numSamples, readSettings(*this), rangeDb, pool);
}

void KwelDeEsser::processChannels(float* const* channelData, int numChannelsToProcess,
                                  int numSamples) noexcept
{
    const int count = std::min(numChannelsToProcess, channels.size());

    if (count < 1)
        return;

    pool.prepare(std::min(numSamples, subBlockLength));

    if (numSamples < 1)
        return;

    const auto settings = readSettings(*this);
    int c = 0;

    // Two channels run side by side when their split filters are alike active or inactive,
    // as they are once prepared.
    for (; c + 2 <= count &&
           channels[c]->splitFilter.isActive() == channels[c + 1]->splitFilter.isActive();
         c += 2)
        processLanes<2>({channels[c], channels[c + 1]}, {channelData[c], channelData[c + 1]},
                        numSamples, settings, rangeDb, pool);

    for (; c < count; ++c)
        processLanes<1>({channels[c]}, {channelData[c]}, numSamples, settings, rangeDb, pool);
}

void KwelDeEsser::process(float** channelData, int numSamples) noexcept
{
    processChannels(channelData, numChannels, numSamples);
}
