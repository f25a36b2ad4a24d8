// processChannel against the floor of its prescribed arithmetic: the same block run through
// only the serial parts that no implementation can avoid, one after another: the seven biquad
// recurrences (split filter and six saturation filters), then one per-sample loop of the two
// RMS detectors with their log10 and pow calls. Both run on the same speech-like input.

#include "dsp/KwelDeEsser.h"
#include "dsp/LowPassDesign.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

/** One second of a voiced tone with a hiss burst every 250 ms, at a speaking level. */
std::vector<float> speechLikeInput(double sampleRate)
{
    std::vector<float> x(static_cast<size_t>(sampleRate));
    std::uint32_t noise = 1;
    for (size_t i = 0; i < x.size(); ++i)
    {
        noise = noise * 1664525u + 1013904223u;
        const double t = double(i) / sampleRate;
        const bool hiss = std::fmod(t, 0.25) > 0.18;
        const double voiced =
            0.2 * std::sin(2.0 * M_PI * 180.0 * t) + 0.05 * std::sin(2.0 * M_PI * 900.0 * t);
        x[i] = float(voiced + (double(noise >> 8) / 8388608.0 - 1.0) * (hiss ? 0.25 : 0.005));
    }
    return x;
}

/** Walks through the input block by block, wrapping at its end. */
class BlockSource
{
public:
    BlockSource(double sampleRate, int blockLength)
        : input(speechLikeInput(sampleRate)), block(size_t(blockLength)), length(blockLength)
    {
    }

    float* next()
    {
        if (position + size_t(length) > input.size())
            position = 0;
        std::copy(input.begin() + long(position), input.begin() + long(position) + length,
                  block.begin());
        position += size_t(length);
        return block.data();
    }

private:
    std::vector<float> input;
    std::vector<float> block;
    size_t position = 0;
    int length;
};

void setCounters(benchmark::State& state, double sampleRate, int blockLength)
{
    const double samples = double(state.iterations()) * blockLength;
    state.SetItemsProcessed(int64_t(samples));
    state.counters["s/sample"] =
        benchmark::Counter(samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Seconds of stereo audio per second of processing: each block is processed twice.
    state.counters["stereo RT factor"] =
        benchmark::Counter(samples / sampleRate / 2.0, benchmark::Counter::kIsRate);
}

void processChannel(benchmark::State& state)
{
    const double sampleRate = double(state.range(0));
    const int blockLength = int(state.range(1));
    KwelDeEsser deEsser;
    deEsser.prepare(sampleRate, 1);
    deEsser.reserveBlockSize(blockLength);
    deEsser.listenMode = int(state.range(2));
    deEsser.hfOnly = state.range(3) != 0;
    BlockSource source(sampleRate, blockLength);

    for (auto _ : state)
    {
        float* block = source.next();
        deEsser.processChannel(block, blockLength, 0);
        benchmark::DoNotOptimize(block);
        benchmark::ClobberMemory();
    }

    setCounters(state, sampleRate, blockLength);
}

void floorOfArithmetic(benchmark::State& state)
{
    const double sampleRate = double(state.range(0));
    const int blockLength = int(state.range(1));
    juce::IIRFilter filters[7];
    filters[0].setCoefficients(designSallenKeyLowPass(sampleRate, 3220.0, 3220.0));
    for (int k = 0; k < 6; ++k)
        filters[k + 1].setCoefficients(
            designLowPass(sampleRate, 0.7071067811865476, (sampleRate * 0.5) / (k + 2)));

    RmsDetector highBand, whole;
    for (auto* d : {&highBand, &whole})
    {
        d->setSampleRate(sampleRate);
        d->setTimeConstant(0.005);
    }

    BlockSource source(sampleRate, blockLength);
    std::vector<float> work(static_cast<size_t>(blockLength));

    for (auto _ : state)
    {
        float* block = source.next();
        std::copy(block, block + blockLength, work.begin());
        for (auto& filter : filters)
            filter.processSamples(work.data(), blockLength);

        for (int i = 0; i < blockLength; ++i)
        {
            highBand.process(work[size_t(i)]);
            whole.process(block[i]);
            const double lh = std::log10(highBand.state * 1.2903225806451613) * 20.0;
            const double lin = std::log10(whole.state * 1.2903225806451613) * 20.0;
            const double gr = lh - (lin - 7.0);
            block[i] = float(block[i] * std::pow(10.0, -gr * 0.05));
        }

        benchmark::DoNotOptimize(block);
        benchmark::ClobberMemory();
    }

    setCounters(state, sampleRate, blockLength);
}

/** Prints every processChannel figure as a ratio to the floor of the same rate and block, as
    a Markdown table in the order the cases ran. */
class RatioReporter : public benchmark::ConsoleReporter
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
            const auto perSample = run.counters.find("s/sample");
            const auto realTime = run.counters.find("stereo RT factor");
            if ((single || median) && perSample != run.counters.end() &&
                realTime != run.counters.end())
                figures.push_back(
                    {run.run_name.str(), perSample->second.value * 1e9, realTime->second.value});
        }
    }

    void printRatios() const
    {
        std::printf("\n| case | ns per channel-sample | x floor | stereo real-time factor |\n"
                    "|---|---|---|---|\n");
        for (const auto& figure : figures)
        {
            const auto& name = figure.name;
            if (name.rfind("processChannel/", 0) != 0)
                continue;
            // "processChannel/rate:48000/block:512/mode:0/hf:0" ->
            // "floorOfArithmetic/rate:48000/block:512"
            const auto args = name.substr(name.find('/'));
            const auto floorName = "floorOfArithmetic" + args.substr(0, args.find("/mode"));
            for (const auto& floor : figures)
                if (floor.name == floorName)
                    std::printf("| %s | %.1f | %.2f | %.0f |\n", args.substr(1).c_str(),
                                figure.nsPerSample, figure.nsPerSample / floor.nsPerSample,
                                figure.realTimeFactor);
        }
    }

private:
    struct Figure
    {
        std::string name;
        double nsPerSample;
        double realTimeFactor;
    };

    std::vector<Figure> figures;
};
} // namespace

BENCHMARK(processChannel)
    ->ArgNames({"rate", "block", "mode", "hf"})
    ->ArgsProduct({{44100, 48000, 96000}, {32, 64, 512, 4096}, {0, 1, 2}, {0, 1}});
BENCHMARK(floorOfArithmetic)
    ->ArgNames({"rate", "block"})
    ->ArgsProduct({{44100, 48000, 96000}, {32, 64, 512, 4096}});

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
