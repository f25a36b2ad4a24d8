// KwelDeEsser::processChannel side by side with the earlier routine (BaselineDeEsser) and with
// the floor of its arithmetic, on the same stereo blocks in the same iteration, so that all
// three see the same machine load and their ratios stay steady.
//
// The floor is the work that no result can skip, in one per-sample loop: the band split, the
// detector high-pass and both detector updates, log10 of the input level unless the gate is
// closed and the input clearly below its opening level, log10 of the high band's level while
// the gate is open, pow while there is a reduction, and in the normal listen mode the six
// saturation filters and the DC blocker, all recurrences side by side.

#include "BaselineDeEsser.h"
#include "DeEsserSignals.h"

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

/** The work no implementation can skip, for one channel (see the top of the file). */
class Floor
{
public:
    Floor(double sampleRate, const juce::IIRCoefficients& splitDesign, double rangeDb, int mode)
        : range(rangeDb), saturating(mode == 0)
    {
        split.setCoefficients(splitDesign);
        for (size_t k = 0; k < saturation.size(); ++k)
            saturation[k].setCoefficients(
                designLowPass(sampleRate, 0.7071067811865476, (sampleRate * 0.5) / double(k + 2)));

        DeEsserChannel reference;
        reference.prepare(sampleRate);
        highPass = reference.detectorHighPass;
        dcBlocker = reference.dcBlocker;
        highBand = reference.highBandDetector;
        whole = reference.inputDetector;
    }

    void run(float* block, int n) noexcept
    {
        auto s = split.takeKernel();
        auto f = saturation;
        std::array<BiquadKernel, 6> k;
        for (size_t i = 0; i < k.size(); ++i)
            k[i] = f[i].takeKernel();

        for (int i = 0; i < n; ++i)
        {
            const float in = block[i] * 13.790836f;
            const float high = in - s.step(in);
            highBand.process(float(high - highPass.step(high)));
            whole.process(in);

            // log10 of the input level only while the gate may change or is open (as the
            // de-esser skips it), of the high band's level only while the gate is open.
            double gr = 0.0;
            if (gateOpen || whole.state >= 0.775 * 0.015848931924611134 * (1.0 - 1.0e-6))
            {
                const double lin = std::log10(whole.state * 1.2903225806451613) * 20.0;
                gateOpen = lin * 0.01 >= (gateOpen ? -0.395 : -0.36);
                if (gateOpen)
                    gr = std::max(0.0, std::log10(highBand.state * 1.2903225806451613) * 20.0 -
                                           (lin - range));
            }
            float y = float(in * (gr != 0.0 ? std::pow(10.0, -gr * 0.05) : 1.0));

            if (saturating)
            {
                const float x2 = k[0].step(y * y);
                const float x3 = k[1].step(x2 * y);
                const float x4 = k[2].step(x2 * x2);
                const float x5 = k[3].step(x3 * x2);
                const float x6 = k[4].step(x3 * x3);
                const float x7 = k[5].step(x4 * x3);
                const double v = y + x5 + x6 + x7;
                y = float(v - dcBlocker.step(v));
            }

            block[i] = y;
        }

        split.giveBack(s);
        for (size_t i = 0; i < k.size(); ++i)
            saturation[i].giveBack(k[i]);
    }

private:
    ChannelBiquad<juce::SingleThreadedIIRFilter> split;
    std::array<ChannelBiquad<juce::SingleThreadedIIRFilter>, 6> saturation;
    OnePoleFilter highPass, dcBlocker;
    RmsDetector highBand, whole;
    double range;
    bool saturating;
    bool gateOpen = false;
};

/** One stereo stream through the de-esser, the earlier routine and the floor alike. */
struct Contenders
{
    Contenders(double rangeDb, int mode, bool hfOnly, int blockLength)
        : floors{Floor(rate, splitDesign(), rangeDb, mode),
                 Floor(rate, splitDesign(), rangeDb, mode)}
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
    std::array<Floor, 2> floors;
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
        for (int ch = 0; ch < 2; ++ch)
            c.floors[size_t(ch)].run(floorCopies[ch].data(), blockLength);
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
