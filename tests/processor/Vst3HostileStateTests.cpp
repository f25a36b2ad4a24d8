#include "Vst3ComponentState.h"
#include "Vst3HostTest.h"

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

// Damaged and crafted component states handed to the built VST3 plug-in's
// IComponent::setState through JUCE's VST3 host, as a project file would hand them over: each
// is loaded or refused, never crashes the host, and leaves every parameter within 0...1. A
// valid state still restores exactly.

namespace
{
using Bytes = std::vector<std::uint8_t>;

Bytes toBytes(const juce::MemoryBlock& block)
{
    const auto* data = static_cast<const std::uint8_t*>(block.getData());
    return Bytes(data, data + block.getSize());
}

juce::MemoryBlock toBlock(const Bytes& bytes)
{
    return {bytes.data(), bytes.size()};
}

/** A size or offset field of a component state: where it lies, its width and byte order. */
struct SizeField
{
    size_t offset;
    size_t width;
    bool bigEndian;
};

/** The VstW header length, the bank's byte size and chunk size, the state block's length
    word and the private-data size just before the trailing "JUCEPrivateData". */
std::vector<SizeField> sizeFields(size_t stateSize)
{
    return {{4, 4, true},
            {16 + 4, 4, true},
            {16 + 156, 4, true},
            {16 + 160 + 4, 4, false},
            {stateSize - 15 - 8, 8, false}};
}

void writeField(Bytes& bytes, const SizeField& field, std::uint64_t value)
{
    if (field.offset + field.width > bytes.size())
        return;
    for (size_t i = 0; i < field.width; ++i)
    {
        const auto shift = 8 * (field.bigEndian ? field.width - 1 - i : i);
        bytes[field.offset + i] = std::uint8_t(value >> shift);
    }
}

/** One to three random edits: a byte changed, inserted or removed, or a size field
    overwritten with a random value, a boundary value or a value near the state's size. */
Bytes mutate(const Bytes& state, std::mt19937_64& random)
{
    auto bytes = state;
    const auto edits = 1 + random() % 3;
    for (unsigned edit = 0; edit < edits && !bytes.empty(); ++edit)
    {
        const auto at = size_t(random() % bytes.size());
        switch (random() % 4)
        {
        case 0:
            bytes[at] = std::uint8_t(random());
            break;
        case 1:
            bytes.insert(bytes.begin() + std::ptrdiff_t(at), std::uint8_t(random()));
            break;
        case 2:
            bytes.erase(bytes.begin() + std::ptrdiff_t(at));
            break;
        default:
        {
            const auto fields = sizeFields(bytes.size());
            const auto& field = fields[random() % fields.size()];
            const std::uint64_t boundaries[] = {0,
                                                1,
                                                0x7fffffff,
                                                0x80000000,
                                                0xffffffff,
                                                ~std::uint64_t(0),
                                                std::uint64_t(1) << 63,
                                                bytes.size() - 1,
                                                bytes.size(),
                                                bytes.size() + 1};
            const auto value =
                random() % 2 == 0 ? random() : boundaries[random() % std::size(boundaries)];
            writeField(bytes, field, value);
        }
        }
    }
    return bytes;
}

void appendLittleEndian(Bytes& bytes, std::uint64_t value, size_t width)
{
    for (size_t i = 0; i < width; ++i)
        bytes.push_back(std::uint8_t(value >> (8 * i)));
}

/** A .vstpreset file around a component state: the 48-byte header, the state, and a chunk
    list with one "Comp" entry at the given offset and size. */
Bytes presetFile(const Bytes& state, std::uint64_t listOffset, std::uint64_t chunkOffset,
                 std::uint64_t chunkSize)
{
    Bytes bytes{'V', 'S', 'T', '3'};
    appendLittleEndian(bytes, 1, 4);
    bytes.insert(bytes.end(), 32, '0');
    appendLittleEndian(bytes, listOffset, 8);
    bytes.insert(bytes.end(), state.begin(), state.end());
    bytes.insert(bytes.end(), {'L', 'i', 's', 't'});
    appendLittleEndian(bytes, 1, 4);
    bytes.insert(bytes.end(), {'C', 'o', 'm', 'p'});
    appendLittleEndian(bytes, chunkOffset, 8);
    appendLittleEndian(bytes, chunkSize, 8);
    return bytes;
}

/** The component state with other private data of the wrapper in place of its own, and the
    bank's sizes made to match. */
Bytes withPrivateData(const Bytes& state, const juce::MemoryBlock& privateData)
{
    constexpr size_t trailerSize = 8 + 15;
    const auto* trailer = state.data() + state.size() - trailerSize;
    const auto ownSize = size_t(juce::ByteOrder::littleEndianInt64(trailer));

    Bytes bytes(state.begin(), state.end() - std::ptrdiff_t(trailerSize + ownSize));
    const auto* added = static_cast<const std::uint8_t*>(privateData.getData());
    bytes.insert(bytes.end(), added, added + privateData.getSize());
    appendLittleEndian(bytes, privateData.getSize(), 8);
    bytes.insert(bytes.end(), trailer + 8, trailer + trailerSize);

    const auto fields = sizeFields(bytes.size());
    writeField(bytes, fields[1], bytes.size() - 16 - 8);
    writeField(bytes, fields[2], bytes.size() - 16 - 160);
    return bytes;
}

/** Private data in the wrapper's tree format whose root nests a child in a child, a million
    bytes deep. */
juce::MemoryBlock deeplyNestedPrivateData()
{
    juce::MemoryOutputStream out;
    out.writeString("JUCEPrivateData");
    for (int level = 0; level < 200000; ++level)
    {
        out.writeCompressedInt(0); // no properties
        out.writeCompressedInt(1); // one child
        out.writeString("a");
    }
    out.writeCompressedInt(0);
    out.writeCompressedInt(0);
    return out.getMemoryBlock();
}

/** Private data whose "Bypass" value claims to be an array of 2^31 - 1 elements. */
juce::MemoryBlock hugeArrayPrivateData()
{
    constexpr char arrayMarker = 7;
    juce::MemoryOutputStream out;
    out.writeString("JUCEPrivateData");
    out.writeCompressedInt(1);
    out.writeString("Bypass");
    out.writeCompressedInt(6);
    out.writeByte(arrayMarker);
    out.writeCompressedInt(0x7fffffff);
    out.writeCompressedInt(0);
    return out.getMemoryBlock();
}

/** Private data in the wrapper's tree format with these properties, in this order. */
juce::MemoryBlock
privateDataWith(const std::vector<std::pair<juce::Identifier, juce::var>>& properties)
{
    juce::ValueTree privateData("JUCEPrivateData");
    for (const auto& [name, value] : properties)
        privateData.setProperty(name, value, nullptr);
    juce::MemoryOutputStream out;
    privateData.writeToStream(out);
    return out.getMemoryBlock();
}

/** Two instances: the source of a saved state, and the one that is handed the states. */
struct Vst3HostileStateTest : Vst3HostTest
{
    std::unique_ptr<juce::AudioPluginInstance> source = createInstance();
    std::unique_ptr<juce::AudioPluginInstance> instance = createInstance();

    void SetUp() override
    {
        ASSERT_NE(source, nullptr);
        ASSERT_NE(instance, nullptr);
    }

    /** The source's component state, four parameters away from their defaults and bypass on. */
    Bytes savedState()
    {
        HostedPlugin::automate(*HostedPlugin::findParameter(*source, "Frequency"), 0.75f);
        HostedPlugin::automate(*HostedPlugin::findParameter(*source, "Range"), 0.45f);
        HostedPlugin::automate(*HostedPlugin::findParameter(*source, "HF"), 1.0f);
        HostedPlugin::automate(*HostedPlugin::findParameter(*source, "ListenMode"), 0.5f);
        HostedPlugin::automate(*source->getBypassParameter(), 1.0f);
        return toBytes(Vst3ComponentState::get(*source));
    }

    static std::vector<float> values(juce::AudioPluginInstance& plugin)
    {
        std::vector<float> values;
        for (auto* parameter : plugin.getParameters())
            values.push_back(parameter->getValue());
        return values;
    }

    static bool allWithinRange(const std::vector<float>& values)
    {
        return std::all_of(values.begin(), values.end(),
                           [](float value) { return value >= 0.0f && value <= 1.0f; });
    }
};
} // namespace

TEST_F(Vst3HostileStateTest, ValidStateRestoresExactlyWithBypass)
{
    const auto state = savedState();

    Vst3ComponentState::set(*instance, toBlock(state));
    EXPECT_EQ(toBytes(Vst3ComponentState::get(*instance)), state);
    EXPECT_EQ(values(*instance), values(*source));
    EXPECT_EQ(instance->getBypassParameter()->getValue(), 1.0f);
}

TEST_F(Vst3HostileStateTest, EveryTruncationLoadsOrIsRefused)
{
    const auto state = savedState();

    for (size_t length = 0; length < state.size(); ++length)
    {
        Vst3ComponentState::set(*instance, toBlock(Bytes(state.begin(), state.begin() + length)));
        ASSERT_TRUE(allWithinRange(values(*instance))) << length << " bytes";
    }

    Vst3ComponentState::set(*instance, toBlock(state));
    EXPECT_EQ(toBytes(Vst3ComponentState::get(*instance)), state);
}

TEST_F(Vst3HostileStateTest, RandomMutationsLoadOrAreRefused)
{
    const auto state = savedState();

    std::mt19937_64 random(551);
    for (int mutation = 0; mutation < 12000; ++mutation)
    {
        Vst3ComponentState::set(*instance, toBlock(mutate(state, random)));
        ASSERT_TRUE(allWithinRange(values(*instance))) << "mutation " << mutation;
    }

    Vst3ComponentState::set(*instance, toBlock(state));
    EXPECT_EQ(toBytes(Vst3ComponentState::get(*instance)), state);
    EXPECT_EQ(values(*instance), values(*source));
}

TEST_F(Vst3HostileStateTest, CraftedSizesAreRefusedOrReadWithinTheState)
{
    const auto state = savedState();
    const auto own = Vst3ComponentState::get(*instance);
    const auto fields = sizeFields(state.size());
    const auto statePlus = [&](const SizeField& field, std::uint64_t value)
    {
        auto bytes = state;
        writeField(bytes, field, value);
        return bytes;
    };
    const auto listOffset = 48 + state.size();

    const struct
    {
        const char* name;
        Bytes bytes;
        bool loads;
    } cases[] = {
        {"VstW header length past the end", statePlus(fields[0], 0x7ffffff8), false},
        {"VstW header length negative", statePlus(fields[0], 0xfffffff0), false},
        {"bank shorter than its header", Bytes(state.begin(), state.begin() + 16 + 100), false},
        // An unsigned size beyond the state: the chunk is the rest of the state.
        {"bank chunk size negative", statePlus(fields[2], 0x80000000), true},
        {"private-data size past the start", statePlus(fields[4], state.size()), false},
        {"private-data size near 2^64", statePlus(fields[4], ~std::uint64_t(0) - 8), false},
        // Private data other than the wrapper's own is not parsed; the plug-in's state loads.
        {"private data nested a million bytes deep",
         withPrivateData(state, deeplyNestedPrivateData()), true},
        {"private data with a 2^31-element array", withPrivateData(state, hugeArrayPrivateData()),
         true},
        {"preset chunk list past the end", presetFile(state, 0x7ffffff0, 48, state.size()), false},
        {"preset chunk offset wrapping round",
         presetFile(state, listOffset, ~std::uint64_t(0) - 99, 148), false},
        {"preset chunk one byte past the end",
         presetFile(state, listOffset, 48, state.size() + 8 + 20 + 1), false},
        {"preset with sound fields", presetFile(state, listOffset, 48, state.size()), true},
    };

    for (const auto& crafted : cases)
    {
        SCOPED_TRACE(crafted.name);
        Vst3ComponentState::set(*instance, own);
        Vst3ComponentState::set(*instance, toBlock(crafted.bytes));
        EXPECT_EQ(Vst3ComponentState::settingsText(Vst3ComponentState::get(*instance)),
                  Vst3ComponentState::settingsText(crafted.loads ? toBlock(state) : own));
    }
}

TEST_F(Vst3HostileStateTest, PrivateDataIsReadOnlyInTheFormsTheWrapperWrites)
{
    const auto state = savedState();

    const struct
    {
        const char* name;
        juce::MemoryBlock privateData;
        bool bypassed;
        int program;
    } cases[] = {
        {"bypass and program", privateDataWith({{"Bypass", true}, {"Program", 2}}), true, 2},
        // The current program stays as it was.
        {"bypass alone, as earlier builds wrote it", privateDataWith({{"Bypass", true}}), true, 1},
        // A number that is no program is ignored, the bypass restored all the same.
        {"program beyond the programs", privateDataWith({{"Bypass", true}, {"Program", 3}}), true,
         1},
        {"negative program", privateDataWith({{"Bypass", true}, {"Program", -1}}), true, 1},
        {"largest program number",
         privateDataWith({{"Bypass", true}, {"Program", std::numeric_limits<int>::max()}}), true,
         1},
        {"smallest program number",
         privateDataWith({{"Bypass", true}, {"Program", std::numeric_limits<int>::min()}}), true,
         1},
        {"program as a 64-bit number",
         privateDataWith({{"Bypass", true}, {"Program", juce::int64(2)}}), true, 1},
        {"program as a 64-bit number beyond 32 bits",
         privateDataWith({{"Bypass", true}, {"Program", juce::int64(1) << 32}}), true, 1},
        // Refused: the bypass goes off, the current program stays.
        {"program as text", privateDataWith({{"Bypass", true}, {"Program", "2"}}), false, 1},
        {"program before bypass", privateDataWith({{"Program", 2}, {"Bypass", true}}), false, 1},
        {"a further property", privateDataWith({{"Bypass", true}, {"Program", 2}, {"Other", 0}}),
         false, 1},
    };

    for (const auto& crafted : cases)
    {
        SCOPED_TRACE(crafted.name);
        instance->setCurrentProgram(1);
        Vst3ComponentState::set(*instance, toBlock(withPrivateData(state, crafted.privateData)));
        EXPECT_EQ(instance->getBypassParameter()->getValue(), crafted.bypassed ? 1.0f : 0.0f);
        EXPECT_EQ(instance->getCurrentProgram(), crafted.program);
        // The plug-in's own state loads in every case.
        EXPECT_EQ(Vst3ComponentState::settingsText(Vst3ComponentState::get(*instance)),
                  Vst3ComponentState::settingsText(toBlock(state)));
    }
}
