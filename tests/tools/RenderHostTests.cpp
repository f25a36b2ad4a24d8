// The renderer's output equals the processor driven directly, block by block, the way a
// plug-in host drives it (up to the de-esser's randomly seeded dither).

#include "RenderFixture.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{

void setFromText(juce::AudioProcessor& processor, const juce::String& name,
                 const juce::String& text)
{
    for (auto* parameter : processor.getParameters())
        if (parameter->getName(100) == name)
            parameter->setValueNotifyingHost(parameter->getValueForText(text));
}

juce::AudioBuffer<float> processDirectly(const juce::AudioBuffer<float>& input, double sampleRate,
                                         int blockSize)
{
    std::unique_ptr<juce::AudioProcessor> processor(createPluginFilter());
    setFromText(*processor, "Range", "12");
    setFromText(*processor, "HF", "On");
    setFromText(*processor, "Frequency", "3.34");

    const int numChannels = input.getNumChannels();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(juce::AudioChannelSet::canonicalChannelSet(numChannels));
    layout.outputBuses.add(juce::AudioChannelSet::canonicalChannelSet(numChannels));
    EXPECT_TRUE(processor->setBusesLayout(layout));
    processor->setRateAndBufferSizeDetails(sampleRate, blockSize);
    processor->prepareToPlay(sampleRate, blockSize);

    juce::AudioBuffer<float> output(input);
    juce::MidiBuffer midi;

    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        const int length = std::min(blockSize, output.getNumSamples() - start);
        juce::AudioBuffer<float> block(output.getArrayOfWritePointers(), numChannels, start,
                                       length);
        processor->processBlock(block, midi);
    }
    return output;
}

TEST_F(RenderFixture, OutputEqualsTheProcessorDrivenBlockByBlock)
{
    const juce::ScopedJuceInitialiser_GUI juceRuntime;

    for (const int numChannels : {1, 2})
    {
        const auto input = voiceSamples(numChannels);
        writeAudioFile(file("voice.wav"), *createFormat("WAV"), input, 44100.0, 32);

        const auto result = render({"--force", "--float", "--block", "300", "--range", "12", "--hf",
                                    "on", "--frequency", "3.34", "voice.wav", "out.wav"});
        ASSERT_EQ(result.exitCode, 0) << result.err;

        const auto expected = processDirectly(input, 44100.0, 300);
        const auto rendered = readAudioFile(file("out.wav")).samples;
        ASSERT_EQ(rendered.getNumChannels(), numChannels);
        ASSERT_EQ(rendered.getNumSamples(), expected.getNumSamples());
        EXPECT_LT(largestDifference(rendered, expected), ditherTolerance) << numChannels;
        EXPECT_GT(largestDifference(rendered, input), settingDifference) << numChannels;
    }
}

} // namespace
