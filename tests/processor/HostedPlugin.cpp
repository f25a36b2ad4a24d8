/*
 * Helpers that host a built plug-in through a JUCE plug-in format the way a host does. A
 * description found for a file yields an instance already prepared at the fixed rate and block
 * size below. A voice recording is then fed through that instance in blocks no longer than that
 * size, and parameters are looked up by name and set inside change gestures.
 */
#include "HostedPlugin.h"

namespace HostedPlugin
{
namespace
{
// create and process both use these values, so an instance is never handed a block longer than the
// one it was prepared for.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
} // namespace

juce::OwnedArray<juce::PluginDescription> describe(juce::AudioPluginFormat& format,
                                                   const juce::String& fileOrIdentifier)
{
    juce::OwnedArray<juce::PluginDescription> descriptions;
    // Leaves the array empty when the format finds no plug-in in the file.
    format.findAllTypesForFile(descriptions, fileOrIdentifier);
    return descriptions;
}

std::unique_ptr<juce::AudioPluginInstance> create(juce::AudioPluginFormat& format,
                                                  const juce::PluginDescription& description)
{
    juce::String error;
    // The error text is discarded, so a failure shows only as a null instance, and only a created
    // instance is prepared.
    auto instance = format.createInstanceFromDescription(description, sampleRate, blockSize, error);
    if (instance != nullptr)
        instance->prepareToPlay(sampleRate, blockSize);
    return instance;
}

juce::AudioBuffer<float> loadVoice(int numChannels)
{
    juce::WavAudioFormat wav;
    // The true argument hands the stream to the reader; a null reader means the file could not be
    // opened or read as WAV.
    std::unique_ptr<juce::AudioFormatReader> reader(wav.createReaderFor(
        new juce::FileInputStream(juce::File("/usr/share/sounds/alsa/Front_Center.wav")), true));
    if (reader == nullptr)
        return {};

    juce::AudioBuffer<float> voice(numChannels, static_cast<int>(reader->lengthInSamples));
    // The two flags fill channel 0 from the file's left channel only; the loop then copies channel
    // 0 into every other channel.
    reader->read(&voice, 0, voice.getNumSamples(), 0, true, false);
    for (int channel = 1; channel < numChannels; ++channel)
        voice.copyFrom(channel, 0, voice, 0, 0, voice.getNumSamples());
    return voice;
}

juce::AudioBuffer<float> process(juce::AudioPluginInstance& instance,
                                 juce::AudioBuffer<float> audio)
{
    juce::MidiBuffer midi;
    // Splits the audio into blocks of at most 512 samples, so 1300 samples run as 512, 512 and
    // 276.
    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        const auto length = std::min(blockSize, audio.getNumSamples() - start);
        // The block points into audio's own channel data, so processing it changes audio in place;
        // audio is a by-value copy, so the caller's buffer is untouched.
        juce::AudioBuffer<float> block(audio.getArrayOfWritePointers(), audio.getNumChannels(),
                                       start, length);
        instance.processBlock(block, midi);
    }
    return audio;
}

juce::AudioProcessorParameter* findParameter(juce::AudioPluginInstance& instance,
                                             const juce::String& name)
{
    // Returns the first parameter whose name, read at up to 1024 characters, matches exactly.
    for (auto* parameter : instance.getParameters())
        if (parameter->getName(1024) == name)
            return parameter;
    return nullptr;
}

void automate(juce::AudioProcessorParameter& parameter, float value)
{
    // Wraps the change in a begin/end gesture, as a host's automation does.
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost(value);
    parameter.endChangeGesture();
}
} // namespace HostedPlugin
