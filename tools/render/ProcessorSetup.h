#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Zor551Render
{

// Prepares a processor for a file the way a host does before playing it: the bus layout set
// to the file's channel count, non-realtime, then prepareToPlay with the file's rate and the
// block size. Throws RenderError with ExitCode::badInput when the processor refuses the
// channel count.
void prepareForFile(juce::AudioProcessor& processor, int numChannels, double sampleRate,
                    int blockSize);

} // namespace Zor551Render
