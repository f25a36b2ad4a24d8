/*
 * Sets a processor up for a file by asking for the same canonical channel set on one input bus and
 * one output bus, then setting non-realtime mode and the rate and block size, with prepareToPlay
 * last.
 */
#include "tools/render/ProcessorSetup.h"

#include "tools/render/RenderError.h"

namespace Zor551Render
{

void prepareForFile(juce::AudioProcessor& processor, int numChannels, double sampleRate,
                    int blockSize)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(juce::AudioChannelSet::canonicalChannelSet(numChannels));
    layout.outputBuses.add(juce::AudioChannelSet::canonicalChannelSet(numChannels));

    // A refused layout stops the render with badInput, and the message names the channel count.
    if (!processor.setBusesLayout(layout))
        throw RenderError(ExitCode::badInput, ("the plug-in does not take " +
                                               juce::String(numChannels) + "-channel audio")
                                                  .toStdString());

    processor.setNonRealtime(true);
    processor.setRateAndBufferSizeDetails(sampleRate, blockSize);
    processor.prepareToPlay(sampleRate, blockSize);
}

} // namespace Zor551Render
