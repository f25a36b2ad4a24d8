#include "tools/render/MetadataLists.h"

#include <algorithm>
#include <map>

namespace Zor551Render
{
namespace
{

// A list in JUCE's metadata: its count's keys, and the prefixes of its entries' keys, each
// followed by the entry's index ("Cue3Offset", "CueLabel3Text").
struct MetadataList
{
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

// Keeps the first numKept entries of the list. The metadata is rebuilt through a map, as
// StringPairArray looks each key up one by one: removing keys one at a time takes minutes for
// the quarter of a million keys of 65,535 markers.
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

constexpr juce::int64 largestAiffList = 128;

juce::String describeEntries(const juce::String& chunkId)
{
    if (chunkId == "cue ")
        return "cue points";
    if (chunkId == "smpl")
        return "sample loops";
    if (chunkId == "LIST")
        return "labels, notes and regions";
    return chunkId == "MARK" ? "markers" : "comments";
}

// What the chunk holds of a list that it cuts short, and what is kept of it.
juce::String describeCut(const MetadataListChunk& list)
{
    const auto chunk = "the input's '" + list.id + "' chunk ";
    const auto entries = describeEntries(list.id);

    if (list.endsInsideCount())
        return chunk + "holds " + juce::String(list.size) + (list.size == 1 ? " byte" : " bytes") +
               ", too few for its count of " + entries + "; none are kept";

    if (list.runsPastEndOfFile)
        return chunk + "runs past the end of the file; none of its " + entries + " are kept";

    if (list.countBytes == 0)
        return chunk + "holds " + juce::String(list.held) + " whole " + entries + " and " +
               juce::String(list.claimed - list.held) +
               " cut short by their own size or the chunk's end; only the whole ones are kept";

    return chunk + "claims " + juce::String(list.claimed) + " " + entries + " but holds " +
           juce::String(list.held) + "; only those are kept";
}

} // namespace

juce::StringArray limitMetadataLists(juce::StringPairArray& metadata, const PcmDataLayout& layout,
                                     bool aiff)
{
    juce::StringArray warnings;

    for (const auto& list : layout.metadataLists)
        if (list.claimed > list.held || list.endsInsideCount())
            warnings.add(describeCut(list));

    if (!aiff)
        return warnings;

    const MetadataList aiffLists[] = {
        {"markers", {"NumCuePoints", "NumCueLabels"}, {"Cue", "CueLabel"}},
        {"comments", {"NumCueNotes"}, {"CueNote"}},
    };

    for (const auto& list : aiffLists)
    {
        const auto count = metadata.getValue(list.countKeys[0], "0").getLargeIntValue();

        if (count > largestAiffList)
        {
            warnings.add("the input has " + juce::String(count) + " " + list.entries +
                         "; the output keeps the first " + juce::String(largestAiffList));
            keepEntries(metadata, list, largestAiffList);
        }
    }

    return warnings;
}

} // namespace Zor551Render
