/*
 * Streams the input through the processor block by block, writing each processed block as it comes
 * back. BlockSamples owns one block's storage: read fills its integer store from the reader and
 * converts that into a float buffer, processBlock works on the buffer in place, and write sends it
 * out, converting back through the same integer store for an integer writer. render prepares the
 * processor once, counts non-finite input samples before each block is processed, reports progress
 * after each write and releases the processor at the end.
 */
#include "tools/render/FileRenderer.h"

#include "tools/render/ProcessorSetup.h"
#include "tools/render/RenderError.h"
#include "tools/render/SampleConversion.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace Zor551Render
{
namespace
{

// Called before processBlock, so it counts the input's NaN and infinite samples, one per channel
// sample, not the processor's output.
juce::int64 countNonFinite(const juce::AudioBuffer<float>& buffer) noexcept
{
    juce::int64 count = 0;

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        const auto* samples = buffer.getReadPointer(channel);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
            count += std::isfinite(samples[i]) ? 0 : 1;
    }

    return count;
}

// One block as the reader gives it (integers, or floats' bits for a float file) and as floats.
class BlockSamples
{
public:
    // One contiguous vector with channel c starting at c * blockSize: 2 channels of 512 give 1024
    // ints, channel 1 at offset 512. The vector is never resized, so the pointers taken here stay
    // valid.
    BlockSamples(int numChannels, int blockSize)
        : stored((size_t)numChannels * (size_t)blockSize), floats(numChannels, blockSize)
    {
        for (int channel = 0; channel < numChannels; ++channel)
            storedPointers.add(stored.data() + (size_t)channel * (size_t)blockSize);
    }

    juce::AudioBuffer<float>& read(juce::AudioFormatReader& reader, juce::int64 position,
                                   int numSamples)
    {
        // Shrinking with avoidReallocating set lets the shorter last block reuse the same memory;
        // the old content is not kept, since every sample is overwritten below.
        floats.setSize(floats.getNumChannels(), numSamples, false, false, true);

        // For a float file the ints hold the floats' bit patterns.
        if (!reader.read(storedPointers.getRawDataPointer(), storedPointers.size(), position,
                         numSamples, false))
            throw RenderError(
                ExitCode::renderFailed,
                ("reading the input failed at sample " + juce::String(position)).toStdString());

        for (int channel = 0; channel < storedPointers.size(); ++channel)
        {
            // Float files are copied bitwise, with no conversion.
            if (reader.usesFloatingPointData)
                std::memcpy(floats.getWritePointer(channel), storedPointers[channel],
                            sizeof(float) * (size_t)numSamples);
            else
                integersToFloats(storedPointers[channel], floats.getWritePointer(channel),
                                 numSamples);
        }

        return floats;
    }

    // Writes the processed floats: as they are to a float writer, through floatsToIntegers
    // to an integer writer.
    bool write(juce::AudioFormatWriter& writer, int numSamples)
    {
        // A float writer takes the processed buffer directly.
        if (writer.isFloatingPoint())
            return writer.writeFromAudioSampleBuffer(floats, 0, numSamples);

        // The integer store is overwritten with the output samples, so one buffer serves both
        // reading and writing.
        for (int channel = 0; channel < storedPointers.size(); ++channel)
            floatsToIntegers(floats.getReadPointer(channel), storedPointers[channel],
                             storedPointers[channel], numSamples, writer.getBitsPerSample());

        // The const_cast only matches writer.write's parameter type.
        return writer.write(const_cast<const int**>(storedPointers.getRawDataPointer()),
                            numSamples);
    }

private:
    std::vector<int> stored;
    juce::Array<int*> storedPointers;
    juce::AudioBuffer<float> floats;
};

} // namespace

FileRenderer::FileRenderer(juce::AudioProcessor& processorToUse, Hooks hooksToUse)
    : processor(processorToUse), hooks(std::move(hooksToUse))
{
}

juce::int64 FileRenderer::render(juce::AudioFormatReader& reader, juce::int64 numFrames,
                                 juce::AudioFormatWriter& writer, int blockSize)
{
    // prepareForFile sets up the processor for this channel count, rate and block size before any
    // block.
    const int numChannels = (int)reader.numChannels;
    prepareForFile(processor, numChannels, reader.sampleRate, blockSize);

    // Sized for a full block; a shorter last block uses the first part of each channel.
    BlockSamples block(numChannels, blockSize);
    // Cleared after each block so any events the processor leaves in it do not reach the next
    // block.
    juce::MidiBuffer midi;
    juce::int64 numNonFinite = 0;

    for (juce::int64 position = 0; position < numFrames;)
    {
        // Example: 1000 frames at block size 512 give blocks of 512 and 488.
        const int numSamples = (int)juce::jmin((juce::int64)blockSize, numFrames - position);
        auto& buffer = block.read(reader, position, numSamples);
        numNonFinite += countNonFinite(buffer);

        processor.processBlock(buffer, midi);
        midi.clear();

        if (!block.write(writer, numSamples))
            throw RenderError(
                ExitCode::renderFailed,
                ("writing the output failed at sample " + juce::String(position)).toStdString());

        // Progress comes after the write, and the last call gives exactly 1.0; with zero frames
        // the loop never runs and progress is never called.
        position += numSamples;
        if (hooks.progress)
            hooks.progress((double)position / (double)numFrames);
    }

    processor.releaseResources();
    return numNonFinite;
}

} // namespace Zor551Render
