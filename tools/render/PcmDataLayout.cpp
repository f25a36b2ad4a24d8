#include "tools/render/PcmDataLayout.h"

#include <cmath>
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

constexpr int wavIntegerFormat = 1;
constexpr int wavFloatFormat = 3;
constexpr int wavExtensibleFormat = 0xfffe;

// A WAV 'fmt ' chunk's body of at least 16 bytes. The extensible format names its encoding
// at the start of the sub-format's identifier, after the 24 bytes of the extension.
PcmSampleFormat readWavFormat(juce::InputStream& in, juce::int64 size)
{
    const int formatTag = (juce::uint16)in.readShort();
    PcmSampleFormat format;
    format.numChannels = (juce::uint16)in.readShort();
    format.sampleRate = (double)(juce::uint32)in.readInt();
    in.skipNextBytes(4 + 2); // bytes per second, block align
    format.bitsPerSample = (juce::uint16)in.readShort();

    int encoding = formatTag;
    if (formatTag == wavExtensibleFormat && size >= 40)
    {
        in.skipNextBytes(2 + 2 + 4); // extension size, valid bits, channel mask
        encoding = (juce::uint16)in.readShort();
    }

    format.floatingPoint = encoding == wavFloatFormat;
    return format;
}

// An 80-bit extended-precision number, as AIFF stores its sample rate.
double readExtended(juce::InputStream& in)
{
    const int signAndExponent = (juce::uint16)in.readShortBigEndian();
    const auto mantissa = (juce::uint64)in.readInt64BigEndian();
    const auto magnitude = std::ldexp((double)mantissa, (signAndExponent & 0x7fff) - 16383 - 63);
    return (signAndExponent & 0x8000) != 0 ? -magnitude : magnitude;
}

// An AIFF 'COMM' chunk's body of at least 18 bytes. AIFC names its encoding after the rate;
// JUCE's reader takes "sowt" as little-endian integers and "fl32" as floats.
PcmSampleFormat readAiffFormat(juce::InputStream& in, juce::int64 size, PcmDataLayout& layout)
{
    PcmSampleFormat format;
    format.numChannels = (juce::uint16)in.readShortBigEndian();
    const juce::int64 declaredFrames = (juce::uint32)in.readIntBigEndian();
    format.bitsPerSample = (juce::uint16)in.readShortBigEndian();
    format.sampleRate = readExtended(in);
    const auto encoding = size > 18 ? readId(in) : ChunkId{};
    format.floatingPoint = encoding.is("fl32") || encoding.is("FL32");

    if (layout.declaredFrames < 0)
    {
        layout.declaredFrames = declaredFrames;
        layout.littleEndian = encoding.is("sowt");
    }
    return format;
}

// A list chunk of `size` bytes from body, with its count countOffset bytes in.
MetadataListChunk listChunk(const ChunkId& id, juce::int64 body, juce::int64 size, int countOffset,
                            int countBytes)
{
    MetadataListChunk list;
    list.id = id.describe();
    list.start = body;
    list.size = size;
    list.countPosition = body + countOffset;
    list.countBytes = countBytes;
    return list;
}

// The entries of a list chunk that fit in its size, up to the count at its start: the markers
// of 'MARK' (an id, a position, a name padded to an even length with its length byte) or the
// comments of 'COMT' (a time, a marker id, the text's 16-bit length, the text padded to even).
MetadataListChunk readAiffList(juce::InputStream& in, juce::int64 body, juce::int64 size,
                               const ChunkId& id)
{
    const bool comments = id.is("COMT");
    const int fixedBytes = comments ? 8 : 7;
    auto list = listChunk(id, body, size, 0, 2);
    list.claimed = size >= 2 ? (juce::uint16)in.readShortBigEndian() : 0;
    juce::int64 used = 2;

    while (list.held < list.claimed && used + fixedBytes <= size)
    {
        in.skipNextBytes(fixedBytes - (comments ? 2 : 1));
        const int textLength =
            comments ? (juce::uint16)in.readShortBigEndian() : (juce::uint8)in.readByte();
        const juce::int64 entryBytes =
            comments ? fixedBytes + textLength + (textLength & 1)
                     : fixedBytes + textLength + ((textLength & 1) == 0 ? 1 : 0);

        if (used + entryBytes > size)
            break;

        in.skipNextBytes(entryBytes - fixedBytes);
        used += entryBytes;
        ++list.held;
    }

    return list;
}

// The entries of a WAV list chunk of 24-byte entries that fit in its size: those of 'cue '
// after its count, those of 'smpl' (loops) after a header of 36 bytes with its count at 28.
MetadataListChunk readWavList(juce::InputStream& in, juce::int64 body, juce::int64 size,
                              const ChunkId& id)
{
    const bool loops = id.is("smpl");
    const int countOffset = loops ? 28 : 0;
    const int headerBytes = loops ? 36 : 4;
    auto list = listChunk(id, body, size, countOffset, 4);

    if (size >= countOffset + 4)
    {
        in.skipNextBytes(countOffset);
        list.claimed = (juce::uint32)in.readInt();
    }

    list.held = juce::jmin(list.claimed, juce::jmax((juce::int64)0, (size - headerBytes) / 24));
    return list;
}

// The labels, notes and regions of a WAV 'LIST' chunk of type 'adtl', walked as JUCE's reader
// walks them, up to readerEnd, the end that the chunk's size and pad byte state. That reader
// reads an entry's identifier (4 bytes, 20 with a region's fields) and text whatever its size
// says: an entry whose size is below that reads the rest of the file as its text, and one whose
// size reaches beyond the chunk reads from there. A chunk that runs past the end of the file
// before the walk reaches its end stops that reader there for ever: then all are cut.
std::optional<MetadataListChunk> readAdtlList(juce::InputStream& in, juce::int64 body,
                                              juce::int64 size, juce::int64 readerEnd)
{
    if (size < 4 || !readId(in).is("adtl"))
        return std::nullopt;

    auto list = listChunk(ChunkId{{'L', 'I', 'S', 'T'}}, body, size, 0, 0);
    const auto end = body + size;

    for (auto position = body + 4; position < readerEnd;)
    {
        if (position + 8 > in.getTotalLength())
        {
            list.cutEntries = {body};
            list.runsPastEndOfFile = true;
            list.held = 0;
            break;
        }

        in.setPosition(position);
        const auto type = readId(in);
        const juce::int64 length = (juce::uint32)in.readInt();
        const bool labelOrNote = type.is("labl") || type.is("note");

        if (labelOrNote || type.is("ltxt"))
        {
            ++list.claimed;
            if (length >= (labelOrNote ? 4 : 20) && position + 8 + length <= end)
                ++list.held;
            else
                list.cutEntries.push_back(position);
        }

        position += 8 + length + (length & 1);
    }

    return list;
}

juce::String describe(const PcmSampleFormat& format)
{
    return juce::String(format.bitsPerSample) + (format.floatingPoint ? "-bit float, " : "-bit, ") +
           juce::String(format.numChannels) +
           (format.numChannels == 1 ? " channel, " : " channels, ") +
           juce::String(format.sampleRate) + " Hz";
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
    std::optional<juce::int64> rf64DataBytes;       // RF64 states the data's size in its ds64 chunk
    std::optional<PcmSampleFormat> formatAfterData; // WAV: used when none comes before the data
    const auto formatChunkName = juce::String(wav ? "'fmt '" : "'COMM'");
    bool dataFound = false;

    // A format chunk that says something else than the one before it leaves the samples'
    // meaning open.
    const auto addFormat = [&](const PcmSampleFormat& format)
    {
        if (layout.sampleFormat.has_value() && !(*layout.sampleFormat == format))
            layout.damage = "its " + formatChunkName + " chunks disagree (" +
                            describe(*layout.sampleFormat) + ", then " + describe(format) + ")";
        layout.sampleFormat = format;
    };

    for (juce::int64 position = 12; position + 8 <= fileSize;)
    {
        in.setPosition(position);
        const auto id = readId(in);
        const juce::int64 size = (juce::uint32)(wav ? in.readInt() : in.readIntBigEndian());
        const auto body = position + 8;

        if (wav && id.is("ds64") && size >= 16 && !rf64DataBytes.has_value())
        {
            in.skipNextBytes(8); // the size of the whole
            rf64DataBytes = in.readInt64();
        }
        else if (wav && id.is("fmt ") && size >= 16)
        {
            const auto format = readWavFormat(in, size);
            if (!dataFound)
                addFormat(format);
            else if (!formatAfterData.has_value())
                formatAfterData = format;
        }
        else if (wav && id.is("data") && !dataFound)
        {
            layout.dataStart = body;
            layout.dataBytes = rf64 ? rf64DataBytes.value_or(0) : size;
            dataFound = true;
        }
        else if (wav && (id.is("cue ") || id.is("smpl")))
            layout.metadataLists.push_back(
                readWavList(in, body, juce::jmin(size, fileSize - body), id));
        else if (wav && id.is("LIST"))
        {
            if (auto list = readAdtlList(in, body, juce::jmin(size, fileSize - body),
                                         body + size + (size & 1)))
                layout.metadataLists.push_back(*list);
        }
        else if (aiff && id.is("SSND") && size >= 8 && !dataFound)
        {
            const juce::int64 offset = (juce::uint32)in.readIntBigEndian();
            layout.dataStart = body + 8 + offset;
            layout.dataBytes = juce::jmax((juce::int64)0, size - 8 - offset);
            dataFound = true;
        }
        else if (aiff && id.is("COMM") && size >= 18)
            addFormat(readAiffFormat(in, size, layout));
        else if (aiff && (id.is("MARK") || id.is("COMT")))
            layout.metadataLists.push_back(
                readAiffList(in, body, juce::jmin(size, fileSize - body), id));

        const auto next = body + size + (size & 1);

        if (next > fileSize)
        {
            if (!dataFound)
                layout.problem = "its '" + id.describe() + "' chunk at byte " +
                                 juce::String(position) + " claims " + juce::String(size) +
                                 " bytes, more than the file holds, and no audio data comes "
                                 "before it";
            break;
        }

        position = next;
    }

    if (!layout.sampleFormat.has_value())
        layout.sampleFormat = formatAfterData;

    if (!dataFound && layout.problem.isEmpty())
        layout.problem = juce::String("it has no '") + (wav ? "data" : "SSND") + "' chunk";

    if (dataFound && layout.dataBytes < 0)
        layout.damage = "its 'ds64' chunk gives the audio data a size of " +
                        juce::String(layout.dataBytes) + " bytes";

    return layout;
}

} // namespace Zor551Render
