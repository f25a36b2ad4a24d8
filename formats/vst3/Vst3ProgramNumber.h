#pragma once

namespace juce
{
class AudioProcessor;
}

/** Makes program the plug-in's current program without applying that program's values. JUCE's
    VST3 wrapper calls it with the number it saved in its private data beside the state it
    restores: a host that re-selects the saved program as part of restoring a project, through
    the VST3 program parameter, then keeps the restored settings, since that parameter applies
    a program only when it differs from the current one. A program picked later still applies. */
void restoreVst3ProgramNumber(juce::AudioProcessor& processor, int program);
