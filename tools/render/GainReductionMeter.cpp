/*
 * Measures gain reduction on a second processor, on a thread of its own. The constructor prepares
 * the processor for blocks up to one 10 ms interval long, then starts measure through std::async.
 * getResult waits on the future and rethrows what measure threw. The destructor sets abandoned so
 * the loop stops at its next interval, then waits. measure reads each interval straight from the
 * reader, processes it and records the meter's value weighted by the interval's length.
 */
#include "tools/render/GainReductionMeter.h"

#include "tools/render/ProcessorSetup.h"
#include "tools/render/RenderError.h"

#include <cmath>

namespace Zor551Render
{
namespace
{

constexpr double readingsPerSecond = 100.0; // one reading every 10 ms

// The sample position where a reading's interval ends, to the nearest sample.
juce::int64 endOfReading(juce::int64 reading, double sampleRate) noexcept
{
    // Example at 44100 Hz: reading 1 ends at 441 and reading 3 at 1323. At 22050 Hz, 220.5 rounds
    // to 221, since llround rounds halves away from zero, and reading 2 ends at 441.
    return (juce::int64)std::llround((double)reading * sampleRate / readingsPerSecond);
}

// Intervals differ by a sample at most when the rate is no multiple of the reading rate.
int longestBlock(double sampleRate) noexcept
{
    // One sample more than the first interval covers the one-sample spread. At 22050 Hz the
    // intervals are 221 and 220 long, within 222. The floor of 1 keeps a positive block size at
    // rates so low that the first interval rounds to 0.
    return (int)juce::jmax((juce::int64)1, endOfReading(1, sampleRate) + 1);
}

} // namespace

GainReductionMeter::GainReductionMeter(juce::AudioProcessor& processorToUse,
                                       std::function<double()> readMeter,
                                       juce::AudioFormatReader& reader, juce::int64 numFrames)
    : processor(processorToUse), readGainReductionDb(std::move(readMeter))
{
    // Done on the calling thread before the thread starts, so a refused channel layout throws from
    // the constructor.
    prepareForFile(processor, (int)reader.numChannels, reader.sampleRate,
                   longestBlock(reader.sampleRate));
    // The lambda holds this and the reader by reference, which is why both must outlive the object
    // and the destructor waits.
    result = std::async(std::launch::async,
                        [this, &reader, numFrames] { return measure(reader, numFrames); });
}

GainReductionMeter::~GainReductionMeter()
{
    // Set before waiting, so the loop stops at its next interval instead of running to the end of
    // the file.
    abandoned.store(true);

    // The future is no longer valid once getResult has taken its value.
    if (result.valid())
        result.wait();
}

GainReductionStats GainReductionMeter::getResult()
{
    // std::future::get works once and rethrows any RenderError from measure.
    return result.get();
}

GainReductionStats GainReductionMeter::measure(juce::AudioFormatReader& reader,
                                               juce::int64 numFrames)
{
    const int numChannels = (int)reader.numChannels;
    const double sampleRate = reader.sampleRate;
    // Allocated for the longest interval; setSize below then only shrinks it.
    juce::AudioBuffer<float> buffer(numChannels, longestBlock(sampleRate));
    juce::MidiBuffer midi;
    GainReductionStats stats;
    juce::int64 start = 0;

    // Interval numbers start at 1, so the first reading ends after the first 10 ms; with zero
    // frames no reading is taken and the stats stay empty.
    for (juce::int64 reading = 1; start < numFrames; ++reading)
    {
        if (abandoned.load())
            break;

        const auto end = juce::jmin(numFrames, endOfReading(reading, sampleRate));

        // An interval that rounds to no samples is skipped, so no empty block reaches the
        // processor.
        if (end <= start)
            continue;

        const int numSamples = (int)(end - start);
        buffer.setSize(numChannels, numSamples, false, false, true);

        if (!reader.read(buffer.getArrayOfWritePointers(), numChannels, start, numSamples))
            throw RenderError(
                ExitCode::renderFailed,
                ("reading the input for the meter failed at sample " + juce::String(start))
                    .toStdString());

        processor.processBlock(buffer, midi);
        midi.clear();
        // Read after the block, so it holds the reduction of the interval's last sample.
        stats.addBlock(readGainReductionDb(), numSamples);
        start = end;
    }

    // Also reached when abandoned, so the processor is released either way.
    processor.releaseResources();
    return stats;
}

} // namespace Zor551Render
