#pragma once

#include "tools/render/PcmDataLayout.h"

#include <juce_core/juce_core.h>

namespace Zor551Render
{

// Holds the lists in a WAV or AIFF file's metadata (cue points, markers, comments) to the
// entries that their chunks hold, AIFF's also to the first 128, and returns a warning for each
// list cut.
//
// JUCE's readers keep a list's count as the chunk claims it (the AIFF reader even reads the
// entries that it claims beyond the chunk's end), and its writers make as many entries as the
// count says: a 4-byte 'cue ' chunk claiming 16 million cue points made the WAV writer build
// 400 MB of them, a 2-byte 'MARK' claiming 65,535 markers kept the AIFF writer busy for
// minutes. The entries beyond the count are dropped too, so that no writer sees them.
juce::StringArray limitMetadataLists(juce::StringPairArray& metadata, const PcmDataLayout& layout);

} // namespace Zor551Render
