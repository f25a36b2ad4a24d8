#include "tools/render/MetadataLists.h"

#include <algorithm>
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
    const char* entries; // for messages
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
            kept[key] = list.countKeys.contains(key) ? juce::String(numKept)
                                                     : metadata.getAllValues()[i];
    }

    metadata.clear();
    metadata.addMap(kept);
}

} // namespace

juce::StringArray limitMetadataLists(juce::StringPairArray& metadata, const PcmDataLayout& layout)
{
    const std::pair<MetadataList, juce::int64> lists[] = {
        {{"cue ", "cue points", {"NumCuePoints"}, {"Cue"}}, layout.cuePointsHeld},
        {{"MARK", "markers", {"NumCuePoints", "NumCueLabels"}, {"Cue", "CueLabel"}},
         layout.markersHeld},
        {{"COMT", "comments", {"NumCueNotes"}, {"CueNote"}}, layout.commentsHeld},
    };
    juce::StringArray warnings;

    for (const auto& [list, held] : lists)
    {
        if (held < 0)
            continue;

        const auto claimed = metadata.getValue(list.countKeys[0], "0").getLargeIntValue();

        if (claimed > held)
        {
            warnings.add("the input's '" + juce::String(list.chunk) + "' chunk claims " +
                         juce::String(claimed) + " " + list.entries + " but holds " +
                         juce::String(held) + "; the output keeps those");
            keepEntries(metadata, list, held);
        }
    }

    return warnings;
}

} // namespace Zor551Render
