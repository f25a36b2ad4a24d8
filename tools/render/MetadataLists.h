#pragma once

#include "tools/render/PcmDataLayout.h"

#include <juce_core/juce_core.h>

namespace Zor551Render
{

// What becomes of the lists in a WAV or AIFF file's metadata (cue points, sample loops, labels,
// notes, regions, markers, comments): a warning for each list chunk that claims more entries
// than it holds, ends inside its count or has entries that do not fit in it (HeldCountStream
// shows JUCE's readers only the entries it holds), and for an AIFF file, whose lists go to
// JUCE's AIFF writer, the first 128 markers and comments kept, with a warning when there are
// more: that writer takes time growing with the cube of their number, a quarter of a second for
// 200 markers, 20 s for 1000.
juce::StringArray limitMetadataLists(juce::StringPairArray& metadata, const PcmDataLayout& layout,
                                     bool aiff);

} // namespace Zor551Render
