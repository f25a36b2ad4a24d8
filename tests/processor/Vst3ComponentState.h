#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The VST3 component's own state, inside the state that JUCE's VST3 host saves and restores
    for an instance. */
namespace Vst3ComponentState
{
/** The component's state (IComponent::getState) inside what the host saves. */
juce::MemoryBlock get(juce::AudioPluginInstance& instance);

/** Hands the bytes to the component as its state (IComponent::setState), as the host does
    when it restores a project. */
void set(juce::AudioPluginInstance& instance, const juce::MemoryBlock& componentState);

/** The settings text at the end of a component state, after the VstW header and the bank. */
juce::String settingsText(const juce::MemoryBlock& componentState);
} // namespace Vst3ComponentState
