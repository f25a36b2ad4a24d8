#include "Lv2LilvHost.h"
#include "processor/StateBlock.h"

#include <juce_core/juce_core.h>
#include <lv2/midi/midi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>

// The built LV2 plug-in in a small lilv host: state texts from damaged sessions, patch:Get,
// events that run past their sequence and unusable block lengths.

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
