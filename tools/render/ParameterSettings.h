#pragma once

#include "tools/render/CommandLine.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace Zor551Render
{

// Selects the chosen program, then sets each parameter from its text the way a host does when
// the user types a value: the parameter's own getValueForText turns the text into a normalised
// value, which is set through setValueNotifyingHost. Texts the parameter does not offer (a word
// that is none of its step texts, a number outside the range between its lowest and highest
// shown value) are refused with ExitCode::usage and a message listing the valid values.
void applySettings(juce::AudioProcessor& processor, const RenderOptions& options);

} // namespace Zor551Render
