#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Creates a new ZOR551 processor; the caller owns it. Every format wrapper calls it once per
    plug-in instance. The program that links the processor defines it, together with the
    processor's editor answers: the plug-in with its editor (formats/ProcessorWithEditor.cpp),
    the renderer and the processor's tests without (processor/ProcessorWithoutEditor.cpp). */
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();
