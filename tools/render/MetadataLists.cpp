#include "tools/render/MetadataLists.h"

#include <algorithm>
#include <limits>
#include <map>

namespace Zor551Render
{
namespace
{

// A list in JUCE's metadata: its count's key, and the prefixes of its entries' keys, each
// followed by the entry's index ("Cue3Offset", "CueLabel3Text").
struct MetadataList
{
    const char* chunk;
    juce::int64 largestKept; // JUCE's AIFF writer takes time growing with the cube of the count
    const char* entries;     // for messages
    juce::StringArray countKeys;
    juce::StringArray entryPrefixes;
};

// True when the key is prefix, an index of at least `first`, then a letter.
bool isEntryFrom(const juce::String& key, const juce::String& prefix, juce::int64 first)
{
    if (!key.startsWith(prefix))
        return false;

    const auto rest = key.substring(prefix.length());
    const auto digits = rest.initialSectionContainingOnly("0123456789");
    return digits.isNotEmpty() && digits.length() < rest.length() &&
           juce::CharacterFunctions::isLetter(rest[digits.length()]) &&
           (digits.length() > 18 || digits.getLargeIntValue() >= first);
}

// Rebuilt through a map: StringPairArray looks each key up one by one, which takes hours for
// the quarter of a million keys that a damaged marker count can leave behind.
void keepEntries(juce::StringPairArray& metadata, const MetadataList& list, juce::int64 numKept)
{
    std::map<juce::String, juce::String> kept;

    for (int i = 0; i < metadata.size(); ++i)
    {
        const auto& key = metadata.getAllKeys()[i];
        const bool dropped = std::any_of(list.entryPrefixes.begin(), list.entryPrefixes.end(),
                                         [&](const juce::String& prefix)
                                         { return isEntryFrom(key, prefix, numKept); });
        if (!dropped)
            kept[key] =
                list.countKeys.contains(key) ? juce::String(numKept) : metadata.getAllValues()[i];
    }

    metadata.clear();
    metadata.addMap(kept);
}

// AIFF markers and comments kept in the output: JUCE's AIFF writer takes a quarter of a second
// for 200 markers, 20 s for 1000.
constexpr juce::int64 largestAiffList = 128;

} // namespace

juce::StringArray limitMetadataLists(juce::StringPairArray& metadata, const PcmDataLayout& layout)
{
    const std::pair<MetadataList, juce::int64> lists[] = {
        {{"cue ", std::numeric_limits<juce::int64>::max(), "cue points", {"NumCuePoints"}, {"Cue"}},
         layout.cuePointsHeld},
        {{"MARK",
          largestAiffList,
          "markers",
          {"NumCuePoints", "NumCueLabels"},
          {"Cue", "CueLabel"}},
         layout.markersHeld},
        {{"COMT", largestAiffList, "comments", {"NumCueNotes"}, {"CueNote"}}, layout.commentsHeld},
    };
    juce::StringArray warnings;

    for (const auto& [list, held] : lists)
    {
        if (held < 0)
            continue;

        const auto claimed = metadata.getValue(list.countKeys[0], "0").getLargeIntValue();

        if (claimed > held)
            warnings.add("the input's '" + juce::String(list.chunk) + "' chunk claims " +
                         juce::String(claimed) + " " + list.entries + " but holds " +
                         juce::String(held) + "; only those are kept");

        const auto kept = juce::jmin(claimed, held, list.largestKept);

        if (kept < juce::jmin(claimed, held))
            warnings.add("the input has " + juce::String(juce::jmin(claimed, held)) + " " +
                         list.entries + "; the output keeps the first " + juce::String(kept));

        if (kept < claimed)
            keepEntries(metadata, list, kept);
    }

    return warnings;
}

} // namespace Zor551Render
