// The renderer's output equals the processor driven directly, block by block, the way a
// plug-in host drives it (up to the de-esser's randomly seeded dither).

#include "RenderFixture.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <stdexcept>

namespace
{

// Looks the parameter up by the name it reports at up to 100 characters, which must equal name
// exactly; a missing name throws instead of returning a wrong parameter.
juce::AudioProcessorParameter& parameterNamed(juce::AudioProcessor& processor,
                                              const juce::String& name)
{
    for (auto* parameter : processor.getParameters())
        if (parameter->getName(100) == name)
            return *parameter;
    throw std::runtime_error("no parameter " + name.toStdString());
}

void setFromText(juce::AudioProcessor& processor, const juce::String& name,
                 const juce::String& text)
{
    auto& parameter = parameterNamed(processor, name);
    // getValueForText turns the text into the parameter's normalised value, so "3.34" means what
    // the parameter shows for it, the same text the renderer receives on its command line.
    parameter.setValueNotifyingHost(parameter.getValueForText(text));
}

using Settings = std::function<void(juce::AudioProcessor&)>;

// Builds a fresh processor and applies the settings before setting the layout and calling
// prepareToPlay, the order a host uses; the layout has the input's channel count on both input and
// output, and a refused layout fails the test without stopping it.
juce::AudioBuffer<float> processDirectly(const juce::AudioBuffer<float>& input, double sampleRate,
                                         int blockSize, const Settings& settings)
{
    std::unique_ptr<juce::AudioProcessor> processor(createPluginFilter());
    settings(*processor);

    const int numChannels = input.getNumChannels();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(juce::AudioChannelSet::canonicalChannelSet(numChannels));
    layout.outputBuses.add(juce::AudioChannelSet::canonicalChannelSet(numChannels));
    EXPECT_TRUE(processor->setBusesLayout(layout));
    processor->setRateAndBufferSizeDetails(sampleRate, blockSize);
    processor->prepareToPlay(sampleRate, blockSize);

    juce::AudioBuffer<float> output(input);
    juce::MidiBuffer midi;

    // With 4800 samples and blocks of 300 this makes 16 full blocks; otherwise the last block is
    // shorter. Each block refers into output's own channel data, so processing happens in place
    // and the copy becomes the result.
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
    // Keeps the JUCE runtime initialised while the processor is created and used in this test.
    const juce::ScopedJuceInitialiser_GUI juceRuntime;

    for (const int numChannels : {1, 2})
    {
        const auto input = voiceSamples(numChannels);
        writeAudioFile(file("voice.wav"), *createFormat("WAV"), input, 44100.0, 32);

        const auto result = render({"--force", "--float", "--block", "300", "--range", "12", "--hf",
                                    "on", "--frequency", "3.34", "voice.wav", "out.wav"});
        ASSERT_EQ(result.exitCode, 0) << result.err;

        // These texts mirror the --range, --hf and --frequency arguments given to the renderer
        // above, and the block size 300 matches --block.
        const auto expected = processDirectly(input, 44100.0, 300,
                                              [](juce::AudioProcessor& processor)
                                              {
                                                  setFromText(processor, "Range", "12");
                                                  setFromText(processor, "HF", "On");
                                                  setFromText(processor, "Frequency", "3.34");
                                              });
        const auto rendered = readAudioFile(file("out.wav")).samples;
        ASSERT_EQ(rendered.getNumChannels(), numChannels);
        ASSERT_EQ(rendered.getNumSamples(), expected.getNumSamples());
        // Same settings, so only the dither may separate the two renders.
        EXPECT_LT(largestDifference(rendered, expected), ditherTolerance) << numChannels;
        // The processed output must differ clearly from the dry input, proving the settings took
        // effect.
        EXPECT_GT(largestDifference(rendered, input), settingDifference) << numChannels;
    }
}

// The text shown at the top of the Frequency range renders at the top itself, not a little
// below it; the detector band shows the split filter's cut-off most plainly.
TEST_F(RenderFixture, TheHighestFrequencyTextRendersAtTheTopOfTheRange)
{
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    // One second of white noise in the range -0.8 to 0.8; the fixed seed makes the input the same
    // on every run.
    juce::AudioBuffer<float> noise(1, 48000);
    juce::Random random(551);
    for (int i = 0; i < noise.getNumSamples(); ++i)
        noise.setSample(0, i, 1.6f * (random.nextFloat() - 0.5f));
    writeAudioFile(file("noise.wav"), *createFormat("WAV"), noise, 48000.0, 32);

    const auto result =
        render({"--float", "--listen", "detector", "--frequency", "5.68", "noise.wav", "out.wav"});
    ASSERT_EQ(result.exitCode, 0) << result.err;

    const auto atTop =
        processDirectly(noise, 48000.0, 512,
                        [](juce::AudioProcessor& processor)
                        {
                            setFromText(processor, "ListenMode", "Detector");
                            // Normalised 1.0 is the very top of the range; the render given the
                            // text 5.68 must match it within the dither.
                            parameterNamed(processor, "Frequency").setValueNotifyingHost(1.0f);
                        });
    EXPECT_LT(largestDifference(readAudioFile(file("out.wav")).samples, atTop), ditherTolerance);
}

} // namespace
