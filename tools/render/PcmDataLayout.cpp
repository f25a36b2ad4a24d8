#include "tools/render/PcmDataLayout.h"

#include <cstring>

namespace Zor551Render
{
namespace
{

struct ChunkId
{
    char bytes[4] = {};

    bool is(const char* name) const noexcept { return std::memcmp(bytes, name, 4) == 0; }

    // For messages: bytes that are no printable ASCII show as '?'.
    juce::String describe() const
    {
        juce::String text;
        for (const char byte : bytes)
            text << juce::String::charToString(byte >= ' ' && byte <= '~' ? byte : '?');
        return text;
    }
};

ChunkId readId(juce::InputStream& in)
{
    ChunkId id;
    in.read(id.bytes, 4);
    return id;
}

} // namespace

std::optional<PcmDataLayout> inspectPcmData(const juce::File& file)
{
    juce::FileInputStream in(file);

    if (in.failedToOpen())
        return std::nullopt;

    const auto first = readId(in);
    in.skipNextBytes(4); // the size of the whole, not trusted: the chunks are walked instead
    const auto form = readId(in);
    const bool rf64 = first.is("RF64");
    const bool wav = (first.is("RIFF") || rf64) && form.is("WAVE");
    const bool aiff = first.is("FORM") && (form.is("AIFF") || form.is("AIFC"));

    if (!wav && !aiff)
        return std::nullopt;

    PcmDataLayout layout;
    layout.littleEndian = wav;
    layout.singleBytesUnsigned = wav;
    const auto fileSize = in.getTotalLength();
    juce::int64 rf64DataBytes = 0; // RF64 states the data's size in its ds64 chunk
    bool dataFound = false;
    bool aiffFormatFound = false;

    for (juce::int64 position = 12; position + 8 <= fileSize;)
    {
        in.setPosition(position);
        const auto id = readId(in);
        const juce::int64 size = (juce::uint32)(wav ? in.readInt() : in.readIntBigEndian());
        const auto body = position + 8;

        if (wav && id.is("ds64") && size >= 16)
        {
            in.skipNextBytes(8); // the size of the whole
            rf64DataBytes = in.readInt64();
        }
        else if (wav && id.is("data"))
        {
            layout.dataStart = body;
            layout.dataBytes = rf64 ? rf64DataBytes : size;
            return layout;
        }
        else if (aiff && id.is("SSND") && size >= 8)
        {
            const juce::int64 offset = (juce::uint32)in.readIntBigEndian();
            layout.dataStart = body + 8 + offset;
            layout.dataBytes = juce::jmax((juce::int64)0, size - 8 - offset);
            dataFound = true;
        }
        else if (aiff && id.is("COMM") && size >= 18)
        {
            in.skipNextBytes(2); // channels
            layout.declaredFrames = (juce::uint32)in.readIntBigEndian();
            in.skipNextBytes(2 + 10); // bits per sample, sample rate
            // AIFC names its encoding after the rate; JUCE's reader takes "sowt" as
            // little-endian integers and refuses the encodings it does not know.
            layout.littleEndian = size > 18 && readId(in).is("sowt");
            aiffFormatFound = true;
        }

        if (dataFound && aiffFormatFound)
            return layout;

        const auto next = body + size + (size & 1);

        if (next > fileSize)
        {
            if (!dataFound)
                layout.problem = "its '" + id.describe() + "' chunk at byte " +
                                 juce::String(position) + " claims " + juce::String(size) +
                                 " bytes, more than the file holds, and no audio data comes "
                                 "before it";
            return layout;
        }

        position = next;
    }

    if (!dataFound)
        layout.problem = juce::String("it has no '") + (wav ? "data" : "SSND") + "' chunk";

    return layout;
}

} // namespace Zor551Render
