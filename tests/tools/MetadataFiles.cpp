/*
 * Builds the metadata chunks that the render tests place around a hand-made 16-bit mono file, and
 * counts what JUCE's reader makes of them. goodMetadataChunks pairs each chunk with the list
 * entries it holds. writeFileWithChunk puts a chosen chunk before or after the audio through
 * writeChunks, and strips the final pad byte for Place::lastWithoutPad. countListEntries sums the
 * reader's count values so a test can compare them with those pairs. Bodies are little-endian for
 * WAV and big-endian for AIFF and AIFC.
 */
#include "MetadataFiles.h"

#include <stdexcept>

namespace
{

// claimedSize stays empty, so the size field will state the body's real size.
Chunk chunkOf(const char* id, const juce::MemoryOutputStream& body)
{
    return {id, body.getMemoryBlock()};
}

std::vector<MetadataChunk> goodWavChunks()
{
    juce::MemoryOutputStream cue;
    // Two cue points of 24 bytes each follow this count, so the body is 4 + 48 = 52 bytes,
    // little-endian as writeInt writes.
    cue.writeInt(2);
    for (const int identifier : {1, 2})
    {
        cue.writeInt(identifier);
        cue.writeInt(identifier * 1000); // its order: the position
        cue.write("data", 4);
        cue.writeInt(0); // chunk start
        cue.writeInt(0); // block start
        cue.writeInt(identifier * 1000);
    }

    // The sample period 20833 is 10^9 / 48000 nanoseconds, rounded down. The one loop runs from
    // frame 100 to 4000.
    juce::MemoryOutputStream loops;
    // Manufacturer, product, sample period, unity note, pitch fraction, SMPTE format and
    // offset, the loops' count, the sampler data's size; then the loop: identifier, type,
    // start, end, fraction, play count.
    for (const int value : {0, 0, 20833, 60, 0, 0, 0, 1, 0, 1, 0, 100, 4000, 0, 0})
        loops.writeInt(value);

    juce::MemoryOutputStream labels;
    labels.write("adtl", 4);
    for (const auto& [identifier, text] : {std::pair{1, "one"}, std::pair{2, "two"}})
    {
        labels.write("labl", 4);
        // The identifier's 4 bytes plus a three-letter text and its zero give 8. That is even, so
        // no pad byte follows.
        labels.writeInt(4 + 4);
        labels.writeInt(identifier);
        labels.write(text, 4); // with its terminating zero
    }

    juce::MemoryOutputStream instrument;
    // Seven bytes is an odd body, so Place::lastWithoutPad strips its pad byte.
    for (const int value : {60, 0, 0, 0, 127, 1, 127}) // notes, detune, gain, velocities
        instrument.writeByte((char)value);

    juce::MemoryOutputStream broadcast;
    broadcast.write("hand-made", 9);
    broadcast.writeRepeatedByte(0, 602 - 9);

    juce::MemoryOutputStream xml;
    xml << "<BWFXML><IXML_VERSION>3.01</IXML_VERSION><ASWG><project>hand-made</project></ASWG>"
           "</BWFXML>";

    // These counts sum to 2 + 1 + 2 = 5: the cue points, loops and labels that countListEntries
    // should find.
    return {{chunkOf("cue ", cue), 2},       {chunkOf("smpl", loops), 1},
            {chunkOf("LIST", labels), 2},    {chunkOf("inst", instrument), 0},
            {chunkOf("bext", broadcast), 0}, {chunkOf("iXML", xml), 0}};
}

std::vector<MetadataChunk> goodAiffChunks()
{
    juce::MemoryOutputStream markers;
    markers.writeShortBigEndian(2);
    for (const auto& [identifier, name] : {std::pair{1, "one"}, std::pair{2, "second"}})
    {
        const auto length = (int)std::strlen(name);
        markers.writeShortBigEndian((short)identifier);
        markers.writeIntBigEndian(identifier * 1000);
        markers.writeByte((char)length);
        markers.write(name, (size_t)length);
        // "one" takes 1 + 3 = 4 bytes and no pad. "second" takes 1 + 6 = 7 and one pad. The body
        // is 2 + 10 + 14 = 26 bytes.
        if (length % 2 == 0)
            markers.writeByte(0); // the name with its length byte padded to an even size
    }

    juce::MemoryOutputStream comments;
    comments.writeShortBigEndian(1);
    comments.writeIntBigEndian(0);   // its time
    comments.writeShortBigEndian(1); // its marker
    comments.writeShortBigEndian(5);
    comments.write("hello", 5);
    // "hello" is 5 bytes, so this zero keeps the body even, at 16 bytes.
    comments.writeByte(0);

    juce::MemoryOutputStream instrument;
    for (const int value : {60, 0, 0, 127, 1, 127}) // notes, detune, velocities
        instrument.writeByte((char)value);
    instrument.writeRepeatedByte(0, 2 + 6 + 6); // gain, sustain and release loops

    juce::MemoryOutputStream application;
    // 13 bytes, an odd body: four bytes of signature, then the data.
    application.write("stochand-made", 13);

    return {{chunkOf("MARK", markers), 2},
            {chunkOf("COMT", comments), 1},
            {chunkOf("INST", instrument), 0},
            {chunkOf("APPL", application), 0}};
}

// Cuts a file's last byte, the pad byte after its last chunk, and the size in its header.
void dropPadByte(const juce::File& file, Container container)
{
    juce::MemoryBlock data;
    file.loadFileAsData(data);
    // The file must end in the pad byte that writeChunks leaves after an odd last body. For
    // example, a 1000-byte file becomes 999, and its header then states 991.
    data.setSize(data.getSize() - 1);
    juce::MemoryOutputStream size;
    // Bytes 4 to 7 count everything after the 8-byte header, in the container's own byte order.
    if (container == Container::wav)
        size.writeInt((int)data.getSize() - 8);
    else
        size.writeIntBigEndian((int)data.getSize() - 8);
    data.copyFrom(size.getData(), 4, 4);

    if (!file.replaceWithData(data.getData(), data.getSize()))
        throw std::runtime_error("cannot write " + file.getFullPathName().toStdString());
}

} // namespace

std::vector<MetadataChunk> goodMetadataChunks(Container container)
{
    // AIFF and AIFC share one set, since both are big-endian FORM files.
    return container == Container::wav ? goodWavChunks() : goodAiffChunks();
}

IntegerSamples oneSecondOfSamples()
{
    std::vector<int> samples(48000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = (int)(i * 7919 % 65536 - 32768) * 65536;
    return {samples};
}

void writeFileWithChunk(const juce::File& file, Container container, const IntegerSamples& samples,
                        const std::vector<Chunk>& before, const Chunk& moved, Place place)
{
    const bool wav = container == Container::wav;
    std::vector<Chunk> chunks;

    if (container == Container::aifc)
    {
        juce::MemoryOutputStream version;
        version.writeIntBigEndian((int)0xA2805140); // AIFC's only version
        chunks.push_back(chunkOf("FVER", version));
    }

    // The COMM chunk takes its frame count from the first channel. AIFC names "NONE", which agrees
    // with the big-endian samples written below.
    chunks.push_back(wav ? wavFormatChunk(1, 1, 48000, 16)
                         : aiffCommonChunk(1, (int)samples[0].size(), 16,
                                           container == Container::aifc ? "NONE" : nullptr));
    chunks.insert(chunks.end(), before.begin(), before.end());
    if (place == Place::beforeAudio)
        chunks.push_back(moved);
    chunks.push_back(sampleChunk(container, samples, 16, wav));
    if (place != Place::beforeAudio)
        chunks.push_back(moved);

    writeChunks(file, container, chunks);

    // Only an odd body has a pad byte after it; an even one already ends the file.
    if (place == Place::lastWithoutPad && moved.body.getSize() % 2 != 0)
        dropPadByte(file, container);
}

juce::int64 countListEntries(const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    if (reader == nullptr)
        throw std::runtime_error("cannot read " + file.getFullPathName().toStdString());

    // Any other format is read with the AIFF keys, which covers AIFC.
    const bool wav = reader->getFormatName() == "WAV file";
    const auto wavCounts = {"NumCuePoints", "NumCueLabels", "NumCueNotes", "NumCueRegions",
                            "NumSampleLoops"};
    const auto aiffCounts = {"NumCuePoints", "NumCueNotes"};
    juce::int64 entries = 0;

    for (const auto* key : wav ? wavCounts : aiffCounts)
        entries += reader->metadataValues.getValue(key, "0").getLargeIntValue();
    return entries;
}
