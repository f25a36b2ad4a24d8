#pragma once

#include <juce_core/juce_core.h>

namespace Zor551Render
{

// The frames (samples per channel) that a FLAC file's audio frames really hold, counted by
// decoding them with libFLAC, the library that JUCE's FLAC reader uses. The reader takes the
// count from the header and gives silence for whatever the file lacks; a frame cut off by
// the end of the file does not decode, so it is not counted either.
juce::int64 countFlacFrames(const juce::File& file);

} // namespace Zor551Render
