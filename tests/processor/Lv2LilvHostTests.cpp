#include "Lv2LilvHost.h"
#include "processor/PluginIdentity.h"
#include "processor/StateBlock.h"

#include <juce_core/juce_core.h>
#include <lv2/midi/midi.h>
#include <lv2/time/time.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <ostream>

// The built LV2 plug-in in a small lilv host: state texts and program numbers from damaged
// sessions, patch:Get, events that run past their sequence, objects whose properties run past
// them, patch:Set values of every numeric type, the notify output at every capacity and
// unusable block lengths.

namespace
{
/** Values that differ from every default, the switches sent as Bool atoms as hosts do for
    properties declared atom:Bool. */
void setUserValues(Lv2LilvHost& host)
{
    host.setProperty("Frequency", 0.75f);
    host.setProperty("Range", 0.6f);
    host.setProperty("HF", 1.0f, true);
    host.setProperty("Listen", 1.0f);
    host.setProperty("In", 0.0f, true);
    host.run();
}

const std::vector<std::pair<std::string, float>> userValues = {
    {"Frequency", 0.75f}, {"Range", 0.6f}, {"HF", 1.0f}, {"Listen", 1.0f}, {"In", 0.0f}};

std::string stateText(const juce::MemoryBlock& block)
{
    return block.toBase64Encoding().toStdString();
}

juce::MemoryBlock blockOf(const std::string& text)
{
    juce::MemoryBlock block;
    block.fromBase64Encoding(text);
    return block;
}

struct Lv2LilvHostTest : ::testing::Test
{
    Lv2LilvHost host;

    void SetUp() override { ASSERT_TRUE(host.isInstantiated()); }
};
} // namespace

TEST_F(Lv2LilvHostTest, SavedStateRestoresIntoAnotherInstance)
{
    setUserValues(host);
    const auto saved = host.saveState();

    Lv2LilvHost other;
    ASSERT_TRUE(other.isInstantiated());
    EXPECT_EQ(other.restoreState(saved), LV2_STATE_SUCCESS);
    EXPECT_EQ(other.saveState(), saved);
}

TEST_F(Lv2LilvHostTest, DamagedStateTextIsRefusedAndKeepsTheValues)
{
    setUserValues(host);
    const auto saved = host.saveState();
    const auto block = blockOf(saved);
    ASSERT_GT(block.getSize(), 9u);

    auto wrongMagic = block;
    static_cast<char*>(wrongMagic.getData())[0] ^= 0x20;
    const juce::MemoryBlock cutBlock(block.getData(), block.getSize() / 2);
    juce::MemoryBlock otherText;
    StateBlock::write("<PRESET Frequency=\"0.1\" Range=\"0.2\"/>", otherText);

    const std::pair<const char*, std::string> cases[] = {
        {"negative size", "-1.A"},
        {"negative size with text", "-8.AAAA"},
        {"size of 4 GB", "4294967295.AB"},
        {"size beyond 64 bits", "99999999999999999999.AB"},
        {"size of 2 GB with nothing behind it", "2147483647.A"},
        {"no size", ".AAAA"},
        {"no dot", "AAAA"},
        {"empty", ""},
        {"character outside the alphabet", saved.substr(0, saved.size() - 1) + "/"},
        {"wrong magic number", stateText(wrongMagic)},
        {"cut-short text", saved.substr(0, saved.size() / 2)},
        {"cut-short block", stateText(cutBlock)},
        {"text that is not the settings", stateText(otherText)},
    };

    for (const auto& [name, text] : cases)
    {
        SCOPED_TRACE(name);
        EXPECT_NE(host.restoreState(text), LV2_STATE_SUCCESS);
        EXPECT_EQ(host.saveState(), saved);
    }
}

TEST_F(Lv2LilvHostTest, PatchGetIsAnsweredWithPatchSet)
{
    setUserValues(host);
    EXPECT_TRUE(host.announced.empty()) << "values that the host set are not echoed";

    const struct
    {
        const char* asked;
        std::vector<std::string> answered;
    } cases[] = {
        {"", {"Frequency", "Range", "HF", "Listen", "In"}},
        {"Range", {"Range"}},
        {"In", {"In"}},
        {"Unknown", {}},
    };

    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.asked);
        host.getProperty(row.asked);
        host.run();
        std::vector<std::string> answered;
        for (const auto& [id, value] : host.announced)
        {
            answered.push_back(id);
            const auto expected = std::find_if(userValues.begin(), userValues.end(),
                                               [&](const auto& user) { return user.first == id; });
            ASSERT_NE(expected, userValues.end()) << id;
            EXPECT_NEAR(value, expected->second, 1e-6f) << id;
        }
        std::sort(answered.begin(), answered.end());
        auto expected = row.answered;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(answered, expected);

        host.run();
        EXPECT_TRUE(host.announced.empty()) << "answered once";
    }
}

TEST_F(Lv2LilvHostTest, EventRunningPastItsSequenceIsIgnored)
{
    const auto midi = host.map(LV2_MIDI__MidiEvent);
    const auto object = host.map(LV2_ATOM__Object);
    const struct
    {
        const char* name;
        LV2_URID type;
        std::uint32_t sizeBeyond;
    } cases[] = {
        {"system exclusive, 1 byte past the end", midi, 1},
        {"system exclusive, 16 MB past the end", midi, 16u << 20},
        {"patch:Set, 8 bytes past the end", object, 8},
        {"patch:Set, 16 MB past the end", object, 16u << 20},
    };

    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        // A valid patch:Set, then the damaged event as the last one of the sequence, in a
        // buffer that ends where the sequence ends.
        host.setProperty("Range", 0.9f);
        const auto damagedAt = sizeof(LV2_Atom_Sequence) + host.queuedSize();
        if (row.type == midi)
            // Without its end byte: a reader looks for it as far as the size goes.
            host.queueEvent(midi, {0xf0, 0x7e, 0x7f});
        else
            host.setProperty("Range", 0.1f);
        auto sequence = host.takeSequence();
        LV2_Atom_Event damaged;
        std::memcpy(&damaged, sequence.data() + damagedAt, sizeof(damaged));
        damaged.body.size =
            uint32_t(sequence.size() - damagedAt - sizeof(damaged)) + row.sizeBeyond;
        std::memcpy(sequence.data() + damagedAt, &damaged, sizeof(damaged));

        host.run(&sequence);
        host.getProperty("Range");
        host.run();
        ASSERT_EQ(host.announced.size(), 1u);
        EXPECT_NEAR(host.announced[0].second, 0.9f, 1e-6f);
    }
}

TEST(Lv2LilvHostBlockLengthTest, InstantiatesOnlyWithAUsableMaximumBlockLength)
{
    const struct
    {
        const char* name;
        std::optional<std::int64_t> maxBlockLength;
        bool instantiates;
    } cases[] = {
        {"512", 512, true},
        {"1", 1, true},
        {"none", std::nullopt, false},
        {"0", 0, false},
        {"-1", -1, false},
        {"INT_MIN", std::numeric_limits<std::int32_t>::min(), false},
        {"2^31, as a Long", std::int64_t(1) << 31, false},
    };

    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        const Lv2LilvHost host(row.maxBlockLength);
        EXPECT_EQ(host.isInstantiated(), row.instantiates);
    }
}

namespace
{
/** The value of a property as the plug-in announces it when asked with patch:Get; nothing
    when it does not answer. */
std::optional<float> askedValue(Lv2LilvHost& host, const std::string& id)
{
    host.getProperty(id);
    host.run();
    if (host.announced.size() != 1 || host.announced[0].first != id)
        return std::nullopt;
    return host.announced[0].second;
}

/** The input sequence of the one event queued in `host`, its object body cut to `bodySize`
    bytes: the event and the sequence sizes say so. With `keepRest`, the bytes that followed
    stay in the buffer after the sequence's end, as in a host buffer used before; otherwise
    the buffer ends where the sequence does. */
std::vector<std::uint8_t> cutLastEvent(Lv2LilvHost& host, std::uint32_t bodySize,
                                       bool keepRest = false)
{
    auto sequence = host.takeSequence();
    constexpr auto eventAt = sizeof(LV2_Atom_Sequence);
    LV2_Atom_Event event;
    std::memcpy(&event, sequence.data() + eventAt, sizeof(event));
    event.body.size = bodySize;
    std::memcpy(sequence.data() + eventAt, &event, sizeof(event));

    LV2_Atom header;
    std::memcpy(&header, sequence.data(), sizeof(header));
    header.size = uint32_t(sizeof(LV2_Atom_Sequence_Body) + sizeof(event) + bodySize);
    std::memcpy(sequence.data(), &header, sizeof(header));
    if (keepRest)
        return sequence;
    // A new allocation of exactly these bytes: the sanitizers see every byte past it.
    return {sequence.begin(), sequence.begin() + std::ptrdiff_t(sizeof(LV2_Atom) + header.size)};
}

/** Where a property ends inside an object as the forge writes it: 8 bytes of object header,
    then for each property 8 bytes of key and context, 8 of value header and the padded
    value. */
constexpr std::uint32_t objectHeader = 8, keyAndContext = 8, valueHeader = 8;

struct DamagedObject
{
    const char* name;
    /** Queues the whole object. */
    void (*queue)(Lv2LilvHost&);
    /** Its body, cut to this size. */
    std::uint32_t bodySize;
    /** Whether the plug-in, asked afterwards, answers with all five values (a patch:Get
        whose property is ignored asks for all of them). */
    bool answersAll;
};

void queueRangeSet(Lv2LilvHost& host)
{
    host.setProperty("Range", 0.1f);
}

void queueRangeGet(Lv2LilvHost& host)
{
    host.getProperty("Range");
}

void queuePosition(Lv2LilvHost& host)
{
    host.queueObject(LV2_TIME__Position,
                     [&](LV2_Atom_Forge& forge)
                     {
                         lv2_atom_forge_key(&forge, host.map(LV2_TIME__frame));
                         lv2_atom_forge_long(&forge, 48000);
                         lv2_atom_forge_key(&forge, host.map(LV2_TIME__speed));
                         lv2_atom_forge_float(&forge, 1.0f);
                         lv2_atom_forge_key(&forge, host.map(LV2_TIME__beatsPerMinute));
                         lv2_atom_forge_float(&forge, 120.0f);
                     });
}

// The patch:Set's first property is its URID property (value 4 bytes, padded to 8), its
// second the Float value; time:Position's first the Long frame (8 bytes).
constexpr auto firstValue = objectHeader + keyAndContext + valueHeader;
constexpr auto secondKey = firstValue + 8;
constexpr auto secondValue = secondKey + keyAndContext + valueHeader;

const DamagedObject damagedObjects[] = {
    {"patch:Set, inside the first key", queueRangeSet, objectHeader + 4, false},
    {"patch:Set, inside the first value header", queueRangeSet, firstValue - 4, false},
    {"patch:Set, inside the URID", queueRangeSet, firstValue + 2, false},
    {"patch:Set, inside the second key", queueRangeSet, secondKey + 4, false},
    {"patch:Set, inside the second value header", queueRangeSet, secondValue - 4, false},
    {"patch:Set, inside the Float", queueRangeSet, secondValue + 2, false},
    {"patch:Get, inside the key", queueRangeGet, objectHeader + 4, true},
    {"patch:Get, inside the value header", queueRangeGet, firstValue - 4, true},
    {"patch:Get, inside the URID", queueRangeGet, firstValue + 2, true},
    {"time:Position, inside the first key", queuePosition, objectHeader + 4, false},
    {"time:Position, inside the Long", queuePosition, firstValue + 4, false},
    {"time:Position, inside the second value header", queuePosition, secondValue - 4, false},
    {"time:Position, inside the second Float", queuePosition, secondValue + 2, false},
};

void PrintTo(const DamagedObject& object, std::ostream* os)
{
    *os << object.name;
}

struct Lv2DamagedObjectTest : Lv2LilvHostTest, ::testing::WithParamInterface<DamagedObject>
{
};
} // namespace

// An object whose size ends inside one of its properties, in an event that lies within its
// sequence, at the very end of the host's buffer: nothing past the object is read (the
// sanitizers see every byte past the buffer) and the cut property is ignored.
TEST_P(Lv2DamagedObjectTest, PropertyCutByItsObjectIsIgnored)
{
    setUserValues(host);
    GetParam().queue(host);
    const auto sequence = cutLastEvent(host, GetParam().bodySize);
    host.run(&sequence);

    EXPECT_EQ(host.announced.size(), GetParam().answersAll ? userValues.size() : 0u);
    for (const auto& [id, value] : host.announced)
        EXPECT_EQ(value, std::find_if(userValues.begin(), userValues.end(),
                                      [&](const auto& user) { return user.first == id; })
                             ->second)
            << id;
    EXPECT_EQ(askedValue(host, "Range"), 0.6f);
}

INSTANTIATE_TEST_SUITE_P(CutInsideAProperty, Lv2DamagedObjectTest,
                         ::testing::ValuesIn(damagedObjects),
                         [](const auto& info)
                         {
                             std::string name = info.param.name;
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c)
                                 { return !std::isalnum(static_cast<unsigned char>(c)); },
                                 '_');
                             return name;
                         });

TEST_F(Lv2LilvHostTest, ValueBeyondItsObjectIsNotRead)
{
    // The object ends right after the Float's atom header: the Float 0.9 behind it, as a
    // buffer used before holds it, lies outside the object and the event.
    setUserValues(host);
    host.setProperty("Range", 0.9f);
    const auto sequence = cutLastEvent(host, secondValue, true);
    host.run(&sequence);

    EXPECT_EQ(askedValue(host, "Range"), 0.6f);
}

TEST_F(Lv2LilvHostTest, EventsTooShortForTheirAtomAreIgnored)
{
    setUserValues(host);
    const struct
    {
        const char* name;
        const char* type;
        std::uint32_t bodySize;
    } cases[] = {
        {"object of size 0", LV2_ATOM__Object, 0},
        {"object of size 4", LV2_ATOM__Object, 4},
        {"blank of size 0", LV2_ATOM__Blank, 0},
        {"MIDI event of size 0", LV2_MIDI__MidiEvent, 0},
    };

    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        // The event's header the last bytes of the buffer.
        host.queueEvent(host.map(row.type), {0, 0, 0, 0});
        const auto sequence = cutLastEvent(host, row.bodySize);
        host.run(&sequence);
        EXPECT_TRUE(host.outputFault.empty()) << host.outputFault;
        EXPECT_TRUE(host.outputEvents.empty());
        EXPECT_EQ(askedValue(host, "Range"), 0.6f);
    }
}

TEST_F(Lv2LilvHostTest, NotifyOutputCarriesOnlyPatchSetWithinTheBlock)
{
    // MIDI note-ons at the start, before it and far beyond a 256-frame block, beside a
    // patch:Get: neither port takes MIDI.
    for (const std::int64_t frames : {std::int64_t(0), std::int64_t(-5), std::int64_t(100000)})
        host.queueEvent(host.map(LV2_MIDI__MidiEvent), {0x90, 0x3c, 0x64}, frames);
    host.getProperty("");
    host.run(nullptr, 256);

    ASSERT_TRUE(host.outputFault.empty()) << host.outputFault;
    EXPECT_EQ(host.outputEvents.size(), 5u);
    for (const auto& event : host.outputEvents)
        EXPECT_EQ(event.type, host.map(LV2_ATOM__Object)) << "at frame " << event.frames;
    EXPECT_EQ(host.announced.size(), 5u);
}

// A patch:Get for every parameter with every output capacity up to a little more than the
// five answers take: the output is a well-formed sequence of whole events, nothing is written
// past the capacity, and the answers that did not fit follow in the next blocks.
class Lv2OutputCapacityTest : public Lv2LilvHostTest,
                              public ::testing::WithParamInterface<std::uint32_t>
{
};

TEST_P(Lv2OutputCapacityTest, OutputStaysWellFormedAndLosesNoAnswer)
{
    setUserValues(host);
    const auto capacity = GetParam();
    host.setOutputCapacity(capacity);
    host.getProperty("");

    // A patch:Set event takes 72 bytes, after the sequence header's 16.
    constexpr std::uint32_t sequenceHeader = 16, patchSetEvent = 72;
    const auto fitting =
        capacity < sequenceHeader ? 0u : (capacity - sequenceHeader) / patchSetEvent;
    std::vector<std::string> answered;
    for (int block = 0; block < 6; ++block)
    {
        SCOPED_TRACE(block);
        host.run();
        ASSERT_TRUE(host.outputFault.empty()) << host.outputFault;
        EXPECT_EQ(host.announced.size(),
                  std::min<std::size_t>(fitting, userValues.size() - answered.size()));
        for (const auto& [id, value] : host.announced)
            answered.push_back(id);
    }

    if (fitting > 0)
    {
        std::sort(answered.begin(), answered.end());
        std::vector<std::string> all;
        for (const auto& [id, value] : userValues)
            all.push_back(id);
        std::sort(all.begin(), all.end());
        EXPECT_EQ(answered, all);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCapacityUpTo420Bytes, Lv2OutputCapacityTest,
                         ::testing::Range(std::uint32_t(0), std::uint32_t(421)));

TEST_F(Lv2LilvHostTest, OutputOfTheSmallestSizeStaysWellFormedWithAnInputFullOfMidi)
{
    // The smallest size that the plug-in asks for, for either atom port.
    constexpr std::uint32_t minimumSize = 8552;
    host.setOutputCapacity(minimumSize);
    host.getProperty("");
    while (sizeof(LV2_Atom_Sequence) + host.queuedSize() + 24 <= minimumSize)
        host.queueEvent(host.map(LV2_MIDI__MidiEvent), {0x90, 0x3c, 0x64});
    host.run();

    ASSERT_TRUE(host.outputFault.empty()) << host.outputFault;
    EXPECT_EQ(host.announced.size(), userValues.size());
}

TEST_F(Lv2LilvHostTest, ProgramThatDoesNotExistIsRefusedAndKeepsTheValues)
{
    setUserValues(host);
    const auto saved = host.saveState();
    Lv2LilvHost other;
    ASSERT_TRUE(other.isInstantiated());
    const auto otherState = other.saveState();

    const struct
    {
        const char* name;
        std::int32_t program;
        bool withStateText;
    } cases[] = {
        {"3", 3, false},
        {"-1", -1, false},
        {"INT_MAX", std::numeric_limits<std::int32_t>::max(), false},
        {"INT_MIN", std::numeric_limits<std::int32_t>::min(), false},
        {"3 beside a good state text", 3, true},
        {"-1 beside a good state text", -1, true},
        {"INT_MIN beside a good state text", std::numeric_limits<std::int32_t>::min(), true},
    };

    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        const auto status = host.restoreState(
            row.program, row.withStateText ? std::optional<std::string>(otherState) : std::nullopt);
        EXPECT_NE(status, LV2_STATE_SUCCESS);
        EXPECT_EQ(host.saveState(), saved);
    }

    // A preset file whose program does not exist, loaded through lilv as hosts load one.
    host.restorePreset(std::string("@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                                   "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                                   "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                                   "@prefix xsd: <http://www.w3.org/2001/XMLSchema#> .\n"
                                   "<urn:preset> a pset:Preset ;\n"
                                   "  lv2:appliesTo <") +
                       PluginIdentity::lv2Uri +
                       "> ;\n"
                       "  state:state [ <" +
                       Lv2LilvHost::propertyUri("Program") + "> \"7\"^^xsd:int ] .\n");
    EXPECT_EQ(host.saveState(), saved);

    // A program that exists is still taken, as the factory presets give it.
    EXPECT_EQ(host.restoreState(1, std::nullopt), LV2_STATE_SUCCESS);
    EXPECT_NE(host.saveState(), saved);
    host.run();
    EXPECT_EQ(askedValue(host, "HF"), 1.0f);
}

TEST_F(Lv2LilvHostTest, PatchSetValuesInEveryNumericTypeAreHeldWithinRange)
{
    const auto rangeAfter = [&](const char* type, const auto& value) -> std::optional<float>
    {
        host.setProperty("Range", 0.6f);
        host.setPropertyAtom("Range", host.map(type), &value, sizeof(value));
        host.run();
        return askedValue(host, "Range");
    };
    constexpr auto inf = std::numeric_limits<double>::infinity();

    // Finite values outside 0...1 are held at 0 or 1, NaN and the infinities ignored.
    EXPECT_EQ(rangeAfter(LV2_ATOM__Double, 1e300), 1.0f);
    EXPECT_EQ(rangeAfter(LV2_ATOM__Double, -1e300), 0.0f);
    EXPECT_EQ(rangeAfter(LV2_ATOM__Double, 0.25), 0.25f);
    EXPECT_EQ(rangeAfter(LV2_ATOM__Double, inf), 0.6f);
    EXPECT_EQ(rangeAfter(LV2_ATOM__Double, std::nan("")), 0.6f);
    EXPECT_EQ(rangeAfter(LV2_ATOM__Long, std::int64_t(1) << 62), 1.0f);
    EXPECT_EQ(rangeAfter(LV2_ATOM__Long, -(std::int64_t(1) << 62)), 0.0f);
    EXPECT_EQ(rangeAfter(LV2_ATOM__Int, std::int32_t(0)), 0.0f);
    EXPECT_EQ(rangeAfter(LV2_ATOM__Float, 3.0e38f), 1.0f);
    EXPECT_EQ(rangeAfter(LV2_ATOM__Float, 0.5f), 0.5f);
}
