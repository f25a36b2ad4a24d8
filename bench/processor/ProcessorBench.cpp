// The processor's processBlock against the de-esser alone, on a stereo 48 kHz stream: the
// same blocks go through a Zor551AudioProcessor and through a bare KwelDeEsser prepared the
// same way (both channels through processChannels). Each iteration times both on the same
// block, in alternating order, so that both see the same machine load; the counters give the
// nanoseconds per channel-sample of each and the processor's overhead in percent.

#include "dsp/KwelDeEsser.h"
#include "processor/Zor551AudioProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr double sampleRate = 48000.0;
constexpr int numChannels = 2;

/** One second of stereo noise with a hiss burst every 250 ms, so that the gate opens and
    the gain computer works part of the time. */
juce::AudioBuffer<float> hissyInput()
{
    juce::AudioBuffer<float> input(numChannels, int(sampleRate));
    juce::Random random(551);
    for (int i = 0; i < input.getNumSamples(); ++i)
    {
        const bool hiss = std::fmod(i / sampleRate, 0.25) > 0.18;
        for (int channel = 0; channel < numChannels; ++channel)
            input.setSample(channel, i, (2.0f * random.nextFloat() - 1.0f) * (hiss ? 0.3f : 0.01f));
    }
    return input;
}

double secondsOf(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

void processBlockAgainstDeEsserAlone(benchmark::State& state)
{
    const auto blockSize = int(state.range(0));
    const auto input = hissyInput();

    Zor551AudioProcessor processor;
    processor.prepareToPlay(sampleRate, blockSize);
    KwelDeEsser deEsser;
    deEsser.prepare(sampleRate, numChannels);
    deEsser.reserveBlockSize(blockSize);
    deEsser.setResistance(processor.getParameterSet().frequencyParameter->resistance.load(), false);

    juce::AudioBuffer<float> viaProcessor(numChannels, blockSize), alone(numChannels, blockSize);
    juce::MidiBuffer midi;
    const juce::ScopedNoDenormals noDenormals;

    int position = 0;
    bool processorFirst = true;
    double processorSeconds = 0, aloneSeconds = 0;

    const auto timeProcessor = [&]
    {
        const auto start = Clock::now();
        processor.processBlock(viaProcessor, midi);
        processorSeconds += secondsOf(Clock::now() - start);
    };
    const auto timeAlone = [&]
    {
        const auto start = Clock::now();
        deEsser.processChannels(alone.getArrayOfWritePointers(), numChannels, blockSize);
        aloneSeconds += secondsOf(Clock::now() - start);
    };

    for (auto _ : state)
    {
        if (position + blockSize > input.getNumSamples())
            position = 0;
        for (int channel = 0; channel < numChannels; ++channel)
        {
            viaProcessor.copyFrom(channel, 0, input, channel, position, blockSize);
            alone.copyFrom(channel, 0, input, channel, position, blockSize);
        }
        position += blockSize;

        if (processorFirst)
        {
            timeProcessor();
            timeAlone();
        }
        else
        {
            timeAlone();
            timeProcessor();
        }
        processorFirst = !processorFirst;
        benchmark::DoNotOptimize(viaProcessor.getReadPointer(0));
        benchmark::DoNotOptimize(alone.getReadPointer(0));
    }

    const auto channelSamples = double(state.iterations()) * blockSize * numChannels;
    state.counters["processor_ns"] = processorSeconds * 1.0e9 / channelSamples;
    state.counters["deesser_ns"] = aloneSeconds * 1.0e9 / channelSamples;
    state.counters["overhead_pct"] = (processorSeconds / aloneSeconds - 1.0) * 100.0;
}
} // namespace

BENCHMARK(processBlockAgainstDeEsserAlone)->ArgName("block")->Arg(64)->Arg(512);

BENCHMARK_MAIN();
