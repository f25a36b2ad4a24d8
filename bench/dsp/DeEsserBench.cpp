// processChannel against the floor of its prescribed arithmetic: the same block run through
// only the serial parts that no implementation can avoid, one after another: the seven biquad
// recurrences (split filter and six saturation filters), then one per-sample loop of the two
// RMS detectors with their log10 and pow calls. Each iteration times the de-esser and then the
// floor on the same block, so that both see the same machine load and the ratio stays steady.

#include "dsp/KwelDeEsser.h"
#include "dsp/LowPassDesign.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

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
        : input(speechLikeInput(sampleRate)), length(blockLength)
    {
    }

    void copyNext(float* block)
    {
        if (position + size_t(length) > input.size())
            position = 0;
        std::copy(input.begin() + long(position), input.begin() + long(position) + length, block);
        position += size_t(length);
    }

private:
    std::vector<float> input;
    size_t position = 0;
    int length;
};

/** The serial parts of the de-esser's arithmetic and nothing else. */
class SerialFloor
{
public:
    SerialFloor(double sampleRate, int blockLength) : work(static_cast<size_t>(blockLength))
    {
        filters[0].setCoefficients(designSallenKeyLowPass(sampleRate, 3220.0, 3220.0));
        for (int k = 0; k < 6; ++k)
            filters[k + 1].setCoefficients(
                designLowPass(sampleRate, 0.7071067811865476, (sampleRate * 0.5) / (k + 2)));

        for (auto* detector : {&highBand, &whole})
        {
            detector->setSampleRate(sampleRate);
            detector->setTimeConstant(0.005);
        }
    }

    void run(float* block, int blockLength) noexcept
    {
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
    }

private:
    juce::IIRFilter filters[7];
    RmsDetector highBand, whole;
    std::vector<float> work;
};

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

/** Times one de-esser configuration (range: rate, block, listen mode, HF) and, on the same
    blocks right after it, the floor. The benchmark's own time is the de-esser's. */
void processChannel(benchmark::State& state)
{
    const double sampleRate = double(state.range(0));
    const int blockLength = int(state.range(1));
    KwelDeEsser deEsser;
    deEsser.prepare(sampleRate, 1);
    deEsser.reserveBlockSize(blockLength);
    deEsser.listenMode = int(state.range(2));
    deEsser.hfOnly = state.range(3) != 0;
    SerialFloor floor(sampleRate, blockLength);
    BlockSource source(sampleRate, blockLength);
    std::vector<float> block(static_cast<size_t>(blockLength));
    std::vector<float> floorBlock(block);
    double deEsserSeconds = 0.0, floorSeconds = 0.0;

    for (auto _ : state)
    {
        source.copyNext(block.data());
        floorBlock = block;

        const auto start = Clock::now();
        deEsser.processChannel(block.data(), blockLength, 0);
        benchmark::ClobberMemory();
        const auto middle = Clock::now();
        floor.run(floorBlock.data(), blockLength);
        benchmark::ClobberMemory();
        const auto end = Clock::now();

        state.SetIterationTime(seconds(middle - start));
        deEsserSeconds += seconds(middle - start);
        floorSeconds += seconds(end - middle);
    }

    const double samples = double(state.iterations()) * blockLength;
    state.counters["ns/sample"] = deEsserSeconds / samples * 1e9;
    state.counters["floor ns/sample"] = floorSeconds / samples * 1e9;
    state.counters["x floor"] = deEsserSeconds / floorSeconds;
    // Seconds of stereo audio per second of processing: each block is processed twice.
    state.counters["stereo RT factor"] = samples / sampleRate / (2.0 * deEsserSeconds);
}

/** Prints the figures of every case as a Markdown table, in the order the cases ran. */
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
                lines.push_back(format(run));
        }
    }

    void printTable() const
    {
        std::printf("\n| case | ns per channel-sample | floor ns | x floor | stereo RT factor |\n"
                    "|---|---|---|---|---|\n");
        for (const auto& line : lines)
            std::printf("%s\n", line.c_str());
    }

private:
    static std::string format(const Run& run)
    {
        const auto name = run.run_name.str();
        char text[256];
        std::snprintf(text, sizeof(text), "| %s | %.1f | %.1f | %.2f | %.0f |",
                      name.substr(name.find('/') + 1).c_str(), run.counters.at("ns/sample").value,
                      run.counters.at("floor ns/sample").value, run.counters.at("x floor").value,
                      run.counters.at("stereo RT factor").value);
        return text;
    }

    std::vector<std::string> lines;
};
} // namespace

BENCHMARK(processChannel)
    ->ArgNames({"rate", "block", "mode", "hf"})
    ->ArgsProduct({{44100, 48000, 96000}, {32, 64, 512, 4096}, {0, 1, 2}, {0, 1}})
    ->UseManualTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printTable();
    benchmark::Shutdown();
    return 0;
}
