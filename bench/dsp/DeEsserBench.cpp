// KwelDeEsser::processChannels on a stereo stream side by side with the earlier routine
// (BaselineDeEsser, one channel at a time) and with the floor of its arithmetic, on the same
// blocks in the same iteration, so that all three see the same machine load and their ratios
// stay steady.
//
// The floor is the work that no result can skip, both channels side by side: one pass of every
// recurrence (the band split, the detector high-pass, both detector updates and, in the normal
// listen mode, the six saturation filters and the DC blocker), then the log10 and pow calls the
// data needs. No dither, no scratch signals beyond the detectors' levels, no output
// composition, no per-block state transfer.

#include "BaselineDeEsser.h"
#include "DeEsserSignals.h"

#include "dsp/DeEsserLanes.h"
#include "dsp/LowPassDesign.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr double rate = 48000.0;

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

/** Walks through a signal block by block, wrapping at its end. */
class BlockSource
{
public:
    BlockSource(std::vector<float> signal, int blockLength, size_t startOffset)
        : input(std::move(signal)), length(size_t(blockLength)),
          position(startOffset % input.size())
    {
    }

    void copyNext(float* block)
    {
        if (position + length > input.size())
            position = 0;
        std::copy(input.begin() + long(position), input.begin() + long(position + length), block);
        position += length;
    }

private:
    std::vector<float> input;
    size_t length;
    size_t position;
};

std::vector<float> benchSignal(int signal)
{
    return signal == 0 ? speechRecording() : sibilantNoise(rate, int(rate));
}

/** The work no implementation can skip, for a stereo stream (see the top of the file). */
class Floor
{
public:
    using Sample = FloatLanes<2>;
    using Value = DoubleLanes<2>;

    Floor(double sampleRate, const juce::IIRCoefficients& splitDesign, double rangeDb, int mode,
          int maxBlockLength)
        : range(rangeDb), saturating(mode == 0)
    {
        ChannelBiquad<juce::SingleThreadedIIRFilter> filter;
        filter.setCoefficients(splitDesign);
        const auto splitKernel = filter.takeKernel();
        filter.giveBack(splitKernel);
        split = bothLanes(splitKernel);

        for (auto& channel : reference)
            channel.prepare(sampleRate);

        saturation = DeEsserLanes::SaturationState<2>::take({&reference[0], &reference[1]});
        for (size_t c = 0; c < reference.size(); ++c)
            saturation.giveBack(c, reference[c]);
        highPass = bothLanes(reference[0].detectorHighPass);
        detectorCoefficient = Value{} + reference[0].highBandDetector.coefficient;
        detectorFloor = Value{} + reference[0].highBandDetector.floor;

        for (auto* levels : {&highBandLevels, &inputLevels})
            for (auto& channel : *levels)
                channel.resize(size_t(maxBlockLength));
    }

    void run(const std::array<float*, 2>& channels, int n) noexcept
    {
        // All recurrences in one pass, both channels side by side. The saturation takes the
        // input where the de-esser gives it the reduced signal: the same work.
        for (int i = 0; i < n; ++i)
        {
            const Sample in = Sample{channels[0][i], channels[1][i]} * 13.790836f;
            const Sample high = in - split.step(in);
            const Value hv = toDouble(high);
            highPassState = OnePoleFilter::next(hv, highPassState, highPass[0], highPass[1]);
            highBand = RmsDetector::next(highBand, toDouble(toFloat(hv - highPassState)),
                                         detectorCoefficient, detectorFloor);
            whole = RmsDetector::next(whole, toDouble(in), detectorCoefficient, detectorFloor);

            for (size_t c = 0; c < 2; ++c)
            {
                highBandLevels[c][size_t(i)] = highBand[c];
                inputLevels[c][size_t(i)] = whole[c];
            }

            const Sample y = saturating ? saturation.step(in) : in;
            channels[0][i] = y[0];
            channels[1][i] = y[1];
        }

        // The calls the data needs, channel by channel: log10 of the input level unless the
        // gate is closed and the input clearly below its opening level, log10 of the high
        // band's level while the gate is open, pow while there is a reduction.
        for (size_t c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
            {
                const double level = inputLevels[c][size_t(i)];
                double gr = 0.0;
                if (gateOpen[c] || level >= 0.775 * 0.015848931924611134 * (1.0 - 1.0e-6))
                {
                    const double lin = std::log10(level * 1.2903225806451613) * 20.0;
                    gateOpen[c] = lin * 0.01 >= (gateOpen[c] ? -0.395 : -0.36);
                    if (gateOpen[c])
                        gr = std::max(
                            0.0,
                            std::log10(highBandLevels[c][size_t(i)] * 1.2903225806451613) * 20.0 -
                                (lin - range));
                }
                if (gr != 0.0)
                    channels[c][i] = float(channels[c][i] * std::pow(10.0, -gr * 0.05));
            }
    }

private:
    static BiquadKernelOf<Sample> bothLanes(const BiquadKernel& k)
    {
        return {Sample{k.c0, k.c0},
                Sample{k.c1, k.c1},
                Sample{k.c2, k.c2},
                Sample{k.c3, k.c3},
                Sample{k.c4, k.c4},
                Sample{},
                Sample{}};
    }

    static std::array<Value, 2> bothLanes(const OnePoleFilter& f)
    {
        return {Value{} + f.alpha, Value{} + f.oneMinusAlpha};
    }

    BiquadKernelOf<Sample> split;
    std::array<DeEsserChannel, 2> reference;
    DeEsserLanes::SaturationState<2> saturation;
    std::array<Value, 2> highPass; // alpha, 1 - alpha
    Value highPassState{};
    Value detectorCoefficient, detectorFloor;
    Value highBand = Value{} + RmsDetector::initialState, whole = highBand;
    std::array<std::vector<double>, 2> highBandLevels, inputLevels;
    double range;
    bool saturating;
    std::array<bool, 2> gateOpen{};
};

/** One stereo stream through the de-esser, the earlier routine and the floor alike. */
struct Contenders
{
    Contenders(double rangeDb, int mode, bool hfOnly, int blockLength)
        : floor(rate, splitDesign(), rangeDb, mode, blockLength)
    {
        for (auto* d : {&current, &earlier})
        {
            d->prepare(rate, 2);
            d->reserveBlockSize(blockLength);
            d->rangeDb = rangeDb;
            d->listenMode = mode;
            d->hfOnly = hfOnly;
        }
    }

    static juce::IIRCoefficients splitDesign()
    {
        KwelDeEsser deEsser;
        deEsser.prepare(rate, 1);
        return deEsser.channels[0]->splitFilter.getCoefficients();
    }

    KwelDeEsser current, earlier;
    BaselineDeEsser baseline;
    Floor floor;
};

/** Times one configuration (range: signal 0 speech / 1 noise, block, listen mode, HF) on two
    channels per block: the de-esser, then the earlier routine, then the floor. The
    benchmark's own time is the de-esser's. */
void processChannel(benchmark::State& state)
{
    const int signal = int(state.range(0));
    const int blockLength = int(state.range(1));
    const int mode = int(state.range(2));
    const bool hfOnly = state.range(3) != 0;
    const double rangeDb = signal == 0 ? 7.0 : 20.0;

    Contenders c(rangeDb, mode, hfOnly, blockLength);
    const juce::ScopedNoDenormals noDenormals;
    const auto input = benchSignal(signal);
    BlockSource left(input, blockLength, 0), right(input, blockLength, input.size() / 2);
    std::vector<float> blocks[2], copies[2], floorCopies[2];
    double current = 0.0, earlier = 0.0, floor = 0.0;

    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            blocks[ch].resize(size_t(blockLength));
            (ch == 0 ? left : right).copyNext(blocks[ch].data());
            copies[ch] = blocks[ch];
            floorCopies[ch] = blocks[ch];
        }

        const auto t0 = Clock::now();
        float* stereo[] = {blocks[0].data(), blocks[1].data()};
        c.current.processChannels(stereo, 2, blockLength);
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        for (int ch = 0; ch < 2; ++ch)
            c.baseline.processChannel(c.earlier, copies[ch].data(), blockLength, ch);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        c.floor.run({floorCopies[0].data(), floorCopies[1].data()}, blockLength);
        benchmark::ClobberMemory();
        const auto t3 = Clock::now();

        state.SetIterationTime(seconds(t1 - t0));
        current += seconds(t1 - t0);
        earlier += seconds(t2 - t1);
        floor += seconds(t3 - t2);
    }

    const double channelSamples = double(state.iterations()) * blockLength * 2.0;
    state.counters["ns"] = current / channelSamples * 1e9;
    state.counters["baseline ns"] = earlier / channelSamples * 1e9;
    state.counters["floor ns"] = floor / channelSamples * 1e9;
    state.counters["x baseline"] = current / earlier;
    state.counters["x floor"] = current / floor;
}

/** Mono de-essers in one process, each on its own 512-sample blocks of speech, one after
    another: with one instance its scratch signals and state stay in the cache, with 64 they
    take turns. Range: 0 for processChannel or 1 for the earlier routine, then the count. The
    counter is the cost per channel-sample. */
void instances(benchmark::State& state)
{
    constexpr int blockLength = 512;
    const bool earlier = state.range(0) != 0;
    const int count = int(state.range(1));
    std::vector<BaselineDeEsser> baselines(static_cast<size_t>(count));
    const auto input = speechRecording();
    const juce::ScopedNoDenormals noDenormals;
    std::vector<std::unique_ptr<KwelDeEsser>> deEssers;
    std::vector<std::vector<float>> blocks;
    std::vector<BlockSource> sources;

    for (int i = 0; i < count; ++i)
    {
        deEssers.push_back(std::make_unique<KwelDeEsser>());
        deEssers.back()->prepare(rate, 1);
        deEssers.back()->reserveBlockSize(blockLength);
        blocks.emplace_back(size_t(blockLength));
        sources.emplace_back(input, blockLength, size_t(i) * 997);
    }

    double total = 0.0;

    for (auto _ : state)
    {
        for (size_t i = 0; i < deEssers.size(); ++i)
            sources[i].copyNext(blocks[i].data());

        const auto t0 = Clock::now();
        for (size_t i = 0; i < deEssers.size(); ++i)
        {
            if (earlier)
                baselines[i].processChannel(*deEssers[i], blocks[i].data(), blockLength, 0);
            else
                deEssers[i]->processChannel(blocks[i].data(), blockLength, 0);
        }
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();

        state.SetIterationTime(seconds(t1 - t0));
        total += seconds(t1 - t0);
    }

    state.counters["ns"] = total / (double(state.iterations()) * blockLength * count) * 1e9;
}

/** Prints the figures of every case as Markdown tables, in the order the cases ran. */
class TableReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs)
        {
            // With repetitions the median stands for the case; otherwise its single run.
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (single || median)
                format(run);
        }
    }

    void printTables() const
    {
        std::printf("\n| case | ns per channel-sample | baseline ns | floor ns | x baseline | x "
                    "floor |\n|---|---|---|---|---|---|\n%s",
                    channelLines.c_str());
        std::printf("\n| instances | ns per channel-sample | against one |\n|---|---|---|\n%s",
                    instanceLines.c_str());
    }

private:
    void format(const Run& run)
    {
        const auto name = run.run_name.str();
        const auto& k = run.counters;
        char text[256];

        if (name.rfind("instances", 0) == 0)
        {
            const double ns = k.at("ns").value;
            if (name.find("instances:1/") != std::string::npos)
                oneInstanceNs = ns;
            std::snprintf(text, sizeof(text), "| %s | %.1f | %+.1f %% |\n",
                          name.substr(name.find('/') + 1).c_str(), ns,
                          (ns / oneInstanceNs - 1.0) * 100.0);
            instanceLines += text;
            return;
        }

        std::snprintf(text, sizeof(text), "| %s | %.1f | %.1f | %.1f | %.2f | %.2f |\n",
                      name.substr(name.find('/') + 1).c_str(), k.at("ns").value,
                      k.at("baseline ns").value, k.at("floor ns").value, k.at("x baseline").value,
                      k.at("x floor").value);
        channelLines += text;
    }

    std::string channelLines, instanceLines;
    double oneInstanceNs = 0.0;
};
} // namespace

BENCHMARK(processChannel)
    ->ArgNames({"signal", "block", "mode", "hf"})
    ->ArgsProduct({{0, 1}, {32, 512, 4096}, {0}, {0}})
    ->ArgsProduct({{0, 1}, {512}, {0, 1, 2}, {1}})
    ->ArgsProduct({{0, 1}, {512}, {1, 2}, {0}})
    ->UseManualTime();

BENCHMARK(instances)
    ->ArgNames({"earlier", "instances"})
    ->Args({0, 1})
    ->Args({0, 64})
    ->Args({1, 1})
    ->Args({1, 64})
    ->UseManualTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printTables();
    benchmark::Shutdown();
    return 0;
}
