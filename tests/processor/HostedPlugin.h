#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** Loading and running a built plug-in through JUCE's own hosting, as a host does. */
namespace HostedPlugin
{
/** The descriptions a format finds for a file or identifier. */
juce::OwnedArray<juce::PluginDescription> describe(juce::AudioPluginFormat& format,
                                                   const juce::String& fileOrIdentifier);

/** A new instance, prepared for 48 kHz and blocks of 512 samples. */
std::unique_ptr<juce::AudioPluginInstance> create(juce::AudioPluginFormat& format,
                                                  const juce::PluginDescription& description);

/** The recording of a voice from alsa-utils (mono, 48 kHz), in every channel of the buffer. */
juce::AudioBuffer<float> loadVoice(int numChannels);

/** The buffer run through the instance in blocks of 512 samples. */
juce::AudioBuffer<float> process(juce::AudioPluginInstance& instance,
                                 juce::AudioBuffer<float> audio);

/** The instance's parameter with this name, or nullptr. */
juce::AudioProcessorParameter* findParameter(juce::AudioPluginInstance& instance,
                                             const juce::String& name);

/** Sets a parameter as a host's automation does, inside a gesture. */
void automate(juce::AudioProcessorParameter& parameter, float value);
} // namespace HostedPlugin
