// What the built renderer makes of metadata lists that their chunks cannot hold: files built
// byte by byte whose list chunks end inside their count, claim more entries than they hold or
// hold entries that reach beyond them, before the audio, after it and last without a pad
// byte; and random list chunks of every small size. Each renders with --bypass at once, gives
// the input's samples back exactly and no more list entries than the input's chunks hold.

#include "MetadataFiles.h"
#include "RenderFixture.h"

#include <chrono>
#include <random>

namespace
{

// JUCE's writers add chunks of their own (a 'JUNK' chunk to grow into, a 'smpl' chunk with
// any metadata) and write each list entry with its fields in full.
constexpr juce::int64 largestGrowth = 4096;

const char* describe(Container container)
{
    return container == Container::wav ? "Wav" : container == Container::aiff ? "Aiff" : "Aifc";
}

const char* describe(Place place)
{
    return place == Place::beforeAudio  ? "BeforeAudio"
           : place == Place::afterAudio ? "AfterAudio"
                                        : "LastWithoutPad";
}

constexpr Place everyPlace[] = {Place::beforeAudio, Place::afterAudio, Place::lastWithoutPad};

const char* inputName(Container container)
{
    return container == Container::wav ? "in.wav" : "in.aif";
}

const char* outputName(Container container)
{
    return container == Container::wav ? "out.wav" : "out.aif";
}

// What every render here must give: success, the input's samples, an output at most
// largestGrowth larger than the input holding at most heldEntries list entries.
void expectHeldOutput(const RendererProcess::Result& result, const juce::File& input,
                      const juce::File& output, const IntegerSamples& samples,
                      juce::int64 heldEntries)
{
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ASSERT_LE(output.getSize(), input.getSize() + largestGrowth);
    EXPECT_LE(countListEntries(output), heldEntries);
    EXPECT_TRUE(readIntegerSamples(output) == samples) << "the samples changed";
}

struct ListCase
{
    std::string name;
    Container container;
    Chunk list;
    Place place;
    std::string warning;
    int keptEntries = 0;
};

std::ostream& operator<<(std::ostream& stream, const ListCase& c)
{
    return stream << c.name;
}

Chunk bytesChunk(const char* id, std::initializer_list<unsigned char> bytes)
{
    return {id, juce::MemoryBlock(std::data(bytes), bytes.size())};
}

std::string endsInsideCount(const char* id, int size, const char* entries)
{
    return "the input's '" + std::string(id) + "' chunk holds " + std::to_string(size) +
           (size == 1 ? " byte" : " bytes") + ", too few for its count of " + entries +
           "; none are kept";
}

// A 'LIST' chunk of type 'adtl' holding, after a whole label when asked for, one entry of the
// type whose size field states `size` and which has `bytes` bytes after its header.
Chunk adtlChunk(const char* type, juce::uint32 size, size_t bytes, bool wholeLabelFirst = false)
{
    juce::MemoryOutputStream body;
    body.write("adtl", 4);
    if (wholeLabelFirst)
    {
        body.write("labl", 4);
        body.writeInt(4 + 4);
        body.writeInt(1); // its identifier
        body.write("one", 4);
    }
    body.write(type, 4);
    body.writeInt((int)size);
    body.writeRepeatedByte('x', bytes);
    return {"LIST", body.getMemoryBlock()};
}

std::string cutAdtl(int whole, int cut)
{
    return "the input's 'LIST' chunk holds " + std::to_string(whole) +
           " whole labels, notes and regions and " + std::to_string(cut) +
           " cut short by their own size or the chunk's end; only the whole ones are kept";
}

// List chunks shorter than their count (4 bytes in WAV, 2 in AIFF) in every place; a 'smpl'
// chunk whose count claims loops that it does not hold; 'adtl' entries smaller than their
// fields or reaching beyond their chunk, which JUCE's reader reads from the rest of the file.
std::vector<ListCase> listCases()
{
    std::vector<ListCase> cases;

    for (const auto place : everyPlace)
    {
        const auto where = std::string(describe(place));
        cases.push_back({"WavCue3Bytes" + where, Container::wav,
                         bytesChunk("cue ", {255, 255, 255}), place,
                         endsInsideCount("cue ", 3, "cue points")});
        cases.push_back({"WavCue2Bytes" + where, Container::wav, bytesChunk("cue ", {255, 255}),
                         place, endsInsideCount("cue ", 2, "cue points")});
        cases.push_back({"WavCue1Byte" + where, Container::wav, bytesChunk("cue ", {255}), place,
                         endsInsideCount("cue ", 1, "cue points")});

        for (const auto container : {Container::aiff, Container::aifc})
        {
            const auto name = describe(container);
            cases.push_back({name + std::string("Mark1Byte") + where, container,
                             bytesChunk("MARK", {255}), place,
                             endsInsideCount("MARK", 1, "markers")});
            cases.push_back({name + std::string("Comt1Byte") + where, container,
                             bytesChunk("COMT", {255}), place,
                             endsInsideCount("COMT", 1, "comments")});
        }
    }

    juce::MemoryOutputStream loops;
    for (const int value : {0, 0, 20833, 60, 0, 0, 0, 64, 0}) // a header claiming 64 loops
        loops.writeInt(value);
    cases.push_back({"WavSmplClaimsLoops",
                     Container::wav,
                     {"smpl", loops.getMemoryBlock()},
                     Place::beforeAudio,
                     "the input's 'smpl' chunk claims 64 sample loops but holds 0; only those "
                     "are kept"});
    cases.push_back({"WavSmplEndsInsideCount",
                     Container::wav,
                     {"smpl", juce::MemoryBlock(loops.getData(), 30)},
                     Place::afterAudio,
                     endsInsideCount("smpl", 30, "sample loops")});

    cases.push_back({"WavLabelSmallerThanItsIdentifier", Container::wav, adtlChunk("labl", 0, 0),
                     Place::beforeAudio, cutAdtl(0, 1)});
    cases.push_back({"WavNoteSmallerThanItsIdentifier", Container::wav, adtlChunk("note", 3, 4),
                     Place::afterAudio, cutAdtl(0, 1)});
    cases.push_back({"WavRegionSmallerThanItsFields", Container::wav, adtlChunk("ltxt", 19, 20),
                     Place::beforeAudio, cutAdtl(0, 1)});
    cases.push_back({"WavLabelBeyondItsChunk", Container::wav, adtlChunk("labl", 1000, 8),
                     Place::beforeAudio, cutAdtl(0, 1)});
    cases.push_back({"WavWholeLabelKeptBeforeOneBeyond", Container::wav,
                     adtlChunk("labl", 1000, 8, true), Place::afterAudio, cutAdtl(1, 1), 1});

    auto beyondTheFile = adtlChunk("labl", 8, 8);
    beyondTheFile.claimedSize = 1000;
    cases.push_back({"WavListBeyondTheFile", Container::wav, beyondTheFile, Place::lastWithoutPad,
                     "the input's 'LIST' chunk runs past the end of the file; none of its labels, "
                     "notes and regions are kept"});
    return cases;
}

class RenderLists : public RenderFixture, public ::testing::WithParamInterface<ListCase>
{
};

TEST_P(RenderLists, KeepsOnlyWholeEntriesWithAWarning)
{
    const auto& c = GetParam();
    const auto samples = oneSecondOfSamples();
    writeFileWithChunk(file(inputName(c.container)), c.container, samples, {}, c.list, c.place);

    const auto result = render({"--bypass", inputName(c.container), outputName(c.container)});

    EXPECT_NE(result.err.find("zor551-render: warning: " + c.warning + "\n"), std::string::npos)
        << result.err;
    expectHeldOutput(result, file(inputName(c.container)), file(outputName(c.container)), samples,
                     c.keptEntries);
    EXPECT_EQ(countListEntries(file(outputName(c.container))), c.keptEntries);
}

INSTANTIATE_TEST_SUITE_P(Cases, RenderLists, ::testing::ValuesIn(listCases()),
                         [](const auto& info) { return info.param.name; });

// The chunks beside the one at `index`, and the list entries that they hold.
struct OtherChunks
{
    std::vector<Chunk> chunks;
    juce::int64 entries = 0;
};

OtherChunks chunksBeside(const std::vector<MetadataChunk>& all, size_t index)
{
    OtherChunks others;
    for (size_t i = 0; i < all.size(); ++i)
        if (i != index)
        {
            others.chunks.push_back(all[i].chunk);
            others.entries += all[i].entries;
        }
    return others;
}

class RenderWellFormedLists : public RenderFixture, public ::testing::WithParamInterface<Container>
{
};

// The well-formed chunks that the mutations start from keep every entry, wherever they lie.
TEST_P(RenderWellFormedLists, KeepEveryEntry)
{
    const auto container = GetParam();
    const auto samples = oneSecondOfSamples();
    const auto chunks = goodMetadataChunks(container);
    const auto& moved = chunks.back();
    const auto before = chunksBeside(chunks, chunks.size() - 1);
    const auto entries = before.entries + moved.entries;

    for (const auto place : everyPlace)
    {
        SCOPED_TRACE(describe(place));
        writeFileWithChunk(file(inputName(container)), container, samples, before.chunks,
                           moved.chunk, place);
        file(outputName(container)).deleteFile();

        const auto result = render({"--bypass", inputName(container), outputName(container)});

        EXPECT_EQ(result.err, "");
        expectHeldOutput(result, file(inputName(container)), file(outputName(container)), samples,
                         entries);
        EXPECT_EQ(countListEntries(file(outputName(container))), entries);
    }
}

INSTANTIATE_TEST_SUITE_P(Containers, RenderWellFormedLists,
                         ::testing::Values(Container::wav, Container::aiff, Container::aifc),
                         [](const auto& info) { return std::string(describe(info.param)); });

struct MutationCase
{
    Container container;
    size_t mutated; // which of goodMetadataChunks(container)
};

std::vector<MutationCase> mutationCases()
{
    std::vector<MutationCase> cases;
    for (const auto container : {Container::wav, Container::aiff, Container::aifc})
        for (size_t i = 0; i < goodMetadataChunks(container).size(); ++i)
            cases.push_back({container, i});
    return cases;
}

std::string mutationName(const MutationCase& c)
{
    const auto id = goodMetadataChunks(c.container)[c.mutated].chunk.id;
    std::string name = describe(c.container);
    for (const char letter : id)
        if (juce::CharacterFunctions::isLetterOrDigit(letter))
            name += letter;
    return name;
}

std::ostream& operator<<(std::ostream& stream, const MutationCase& c)
{
    return stream << mutationName(c);
}

class RenderMutatedLists : public RenderFixture, public ::testing::WithParamInterface<MutationCase>
{
};

// One of a file's metadata chunks made 0 to 5 bytes of random content, in every place, beside
// the well-formed others: the output holds no more list entries than those, is at most
// largestGrowth larger than the input, and comes within 2 s.
TEST_P(RenderMutatedLists, HoldNoMoreThanTheirChunks)
{
    const auto& c = GetParam();
    const auto samples = oneSecondOfSamples();
    const auto name = mutationName(c);
    std::seed_seq seed(name.begin(), name.end());
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);

    const auto chunks = goodMetadataChunks(c.container);
    const auto others = chunksBeside(chunks, c.mutated);

    for (const auto place : everyPlace)
        for (size_t size = 0; size <= 5; ++size)
        {
            Chunk mutated{chunks[c.mutated].chunk.id, juce::MemoryBlock(size)};
            for (size_t i = 0; i < size; ++i)
                mutated.body[i] = (char)byte(random);
            SCOPED_TRACE(
                describe(place) + std::string(", ") + std::to_string(size) + " bytes: " +
                juce::String::toHexString(mutated.body.getData(), (int)size).toStdString());

            const auto input = file(inputName(c.container));
            writeFileWithChunk(input, c.container, samples, others.chunks, mutated, place);
            const auto output = file(outputName(c.container));
            output.deleteFile();

            const auto start = std::chrono::steady_clock::now();
            const auto result =
                render({"--bypass", inputName(c.container), outputName(c.container)});
            const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;

            EXPECT_LT(seconds.count(), 2.0);
            expectHeldOutput(result, input, output, samples, others.entries);
        }
}

INSTANTIATE_TEST_SUITE_P(Chunks, RenderMutatedLists, ::testing::ValuesIn(mutationCases()),
                         [](const auto& info) { return mutationName(info.param); });

} // namespace
