// The part of JUCE that a processor needs when it runs without an editor, compiled from the
// installed JUCE's sources for programs that only render audio. JUCE's juce_audio_processors
// module compiles, besides the processor base class and its parameters, the plug-in hosts, the
// generic editor and the plug-in list, and so needs the GUI modules; this file takes only:
// - the processor base class, its parameters and parameter groups;
// - juce::Colour from juce_graphics: every file that includes juce_audio_processors.h builds
//   the named colour constants of juce::Colours when the program starts.

#include <juce_audio_processors/juce_audio_processors.h>

// The base class keeps a safe pointer to its editor, and reading that pointer casts it to the
// editor's class, which names the type information of juce::Component and
// juce::AudioProcessorEditor that the GUI modules define. Without an editor the pointer is
// always null, and a cast of a null pointer never reads the type information: weak
// references, resolved to null here, are enough.
asm(".weak _ZTIN4juce9ComponentE");
asm(".weak _ZTIN4juce20AudioProcessorEditorE");

#include <juce_audio_processors/processors/juce_AudioProcessor.cpp>
#include <juce_audio_processors/processors/juce_AudioProcessorParameterGroup.cpp>
#include <juce_audio_processors/utilities/juce_AudioProcessorParameterWithID.cpp>
#include <juce_graphics/colour/juce_Colour.cpp>
