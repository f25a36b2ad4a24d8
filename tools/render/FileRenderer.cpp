#include "tools/render/FileRenderer.h"

#include "tools/render/RenderError.h"

namespace Zor551Render
{

FileRenderer::FileRenderer(juce::AudioProcessor& processorToUse, Hooks hooksToUse)
    : processor(processorToUse), hooks(std::move(hooksToUse))
{
}

void FileRenderer::prepare(int numChannels, double sampleRate, int blockSize)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(juce::AudioChannelSet::canonicalChannelSet(numChannels));
    layout.outputBuses.add(juce::AudioChannelSet::canonicalChannelSet(numChannels));

    if (!processor.setBusesLayout(layout))
        throw RenderError(ExitCode::badInput, ("the plug-in does not take " +
                                               juce::String(numChannels) + "-channel audio")
                                                  .toStdString());

    processor.setNonRealtime(true);
    processor.setRateAndBufferSizeDetails(sampleRate, blockSize);
    processor.prepareToPlay(sampleRate, blockSize);
}

GainReductionStats FileRenderer::render(juce::AudioFormatReader& reader,
                                        juce::AudioFormatWriter& writer, int blockSize)
{
    const int numChannels = (int)reader.numChannels;
    const juce::int64 length = reader.lengthInSamples;
    prepare(numChannels, reader.sampleRate, blockSize);

    juce::AudioBuffer<float> buffer(numChannels, blockSize);
    juce::MidiBuffer midi;
    GainReductionStats stats;

    for (juce::int64 position = 0; position < length;)
    {
        if (hooks.stopRequested != nullptr && hooks.stopRequested->load())
            throw RenderError(ExitCode::interrupted, "interrupted; no output written");

        const int numSamples = (int)juce::jmin((juce::int64)blockSize, length - position);
        buffer.setSize(numChannels, numSamples, false, false, true);

        if (!reader.read(buffer.getArrayOfWritePointers(), numChannels, position, numSamples))
            throw RenderError(
                ExitCode::renderFailed,
                ("reading the input failed at sample " + juce::String(position)).toStdString());

        processor.processBlock(buffer, midi);
        midi.clear();
        stats.addBlock(hooks.readGainReductionDb(), numSamples);

        if (!writer.writeFromAudioSampleBuffer(buffer, 0, numSamples))
            throw RenderError(
                ExitCode::renderFailed,
                ("writing the output failed at sample " + juce::String(position)).toStdString());

        position += numSamples;
        if (hooks.progress)
            hooks.progress((double)position / (double)length);
    }

    processor.releaseResources();
    return stats;
}

} // namespace Zor551Render
