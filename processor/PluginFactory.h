#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Creates a new ZOR551 processor; the caller owns it. Every format wrapper calls it once per
    plug-in instance. */
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();
