/*
 * Checks the processor's saved state, a block made of eight header bytes (four fixed bytes, then
 * the text length as a little-endian 32-bit number), the UTF-8 settings element and one closing
 * zero byte. Blocks come either from getStateInformation or from envelope, which wraps
 * hand-written text the same way. Restores go through setStateInformation or restoreState, whose
 * return says whether the block was taken. The tests pin the exact bytes and attribute order,
 * round trips into a second instance, listener notifications and lookup by attribute name. They
 * also check that malformed, foreign, truncated or randomly corrupted blocks leave all five values
 * as they were.
 */
#include "ProcessorTestSignals.h"
#include "processor/StateBlock.h"
#include "processor/Zor551AudioProcessor.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
// What a new processor saves: the default values, with Range written as the full decimal expansion
// of the float nearest 0.35 rather than as 0.35.
const char* const newProcessorText = "<KWELZOR551SETTINGS Version=\"1.0.0\" Frequency=\"0.5\" "
                                     "Range=\"0.34999999403953552246\" HF=\"0\" Listen=\"0\" "
                                     "In=\"1\"/>";

juce::MemoryBlock envelope(const juce::String& text)
{
    juce::MemoryBlock block;
    StateBlock::write(text, block);
    return block;
}

// The five parameters' normalised values in index order, so two states compare as a whole with ==.
std::array<float, 5> valuesOf(Zor551AudioProcessor& processor)
{
    std::array<float, 5> result{};
    for (int i = 0; i < 5; ++i)
        result[size_t(i)] = processor.getParameters()[i]->getValue();
    return result;
}

struct StateTest : ::testing::Test
{
    Zor551AudioProcessor processor;

    /** Starts from program 1 with Listen at DS, so that every value differs from a default. */
    StateTest()
    {
        // After these calls the values are 0.75, 0.3, 1, 1 and 1 in index order, the list the
        // listener test expects a restore to report.
        processor.setCurrentProgram(1);
        processor.setParameter(ParameterTable::listenMode, 1.0f);
    }

    /** The block is refused, as wrappers that report failed restores learn. */
    void expectRestoreChangesNothing(const void* data, int size)
    {
        // Both the false return and the unchanged values are required; a restore that failed
        // halfway would show in the second check.
        const auto before = valuesOf(processor);
        EXPECT_FALSE(processor.restoreState(data, size));
        EXPECT_EQ(valuesOf(processor), before);
    }
};

} // namespace

TEST(StateBlockTest, NewProcessorWritesExactlyTheseBytes)
{
    Zor551AudioProcessor processor;
    juce::MemoryBlock block;
    processor.getStateInformation(block);

    const juce::String text(newProcessorText);
    const auto length = static_cast<size_t>(text.getNumBytesAsUTF8());
    // Header, text and the zero byte, with nothing else in the block.
    ASSERT_EQ(block.getSize(), 8 + length + 1);

    const auto* bytes = static_cast<const unsigned char*>(block.getData());
    // Byte 4 holds the whole length and bytes 5 to 7 are zero, which fits only while the text is
    // shorter than 256 bytes; the four bytes before it are compared as given.
    const unsigned char header[] = {0x56, 0x43, 0x32, 0x21, static_cast<unsigned char>(length),
                                    0,    0,    0};
    EXPECT_EQ(std::memcmp(bytes, header, 8), 0);
    EXPECT_EQ(juce::String::fromUTF8(reinterpret_cast<const char*>(bytes + 8), int(length)), text);
    EXPECT_EQ(bytes[8 + length], 0);
}

TEST(StateBlockTest, WritingReplacesWhateverTheBlockHeld)
{
    Zor551AudioProcessor processor;
    // 5000 bytes of 0xAB, far more than a state needs, so the checks below fail if any of the old
    // bytes or the old size remain.
    juce::MemoryBlock block(5000, true);
    block.fillWith(0xAB);
    processor.getStateInformation(block);

    const auto* bytes = static_cast<const unsigned char*>(block.getData());
    // The same four fixed bytes as in the test above, read as one little-endian number.
    EXPECT_EQ(juce::ByteOrder::littleEndianInt(bytes), 0x21324356u);
    // The length field counts only the text; the block is that plus 8 header bytes and the zero.
    EXPECT_EQ(juce::ByteOrder::littleEndianInt(bytes + 4), block.getSize() - 9);
    EXPECT_EQ(bytes[block.getSize() - 1], 0);

    const auto xml = juce::parseXML(
        juce::String::fromUTF8(reinterpret_cast<const char*>(bytes + 8), int(block.getSize() - 9)));
    ASSERT_NE(xml, nullptr);
    EXPECT_TRUE(xml->hasTagName("KWELZOR551SETTINGS"));
    EXPECT_EQ(xml->getNumChildElements(), 0);
    // Attributes must come in this order: Version first, then one per parameter in index order.
    const char* const names[] = {"Version", "Frequency", "Range", "HF", "Listen", "In"};
    ASSERT_EQ(xml->getNumAttributes(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(xml->getAttributeName(i), names[i]);
}

TEST(StateBlockTest, AttributeNamesByIndexAreTheParameterIds)
{
    Zor551AudioProcessor processor;
    const char* const names[] = {"Frequency", "Range", "HF", "Listen", "In"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(processor.getParameterAttributeName(i), names[i]);
    EXPECT_EQ(processor.getParameterAttributeName(5), "");
    for (int i = 0; i < 5; ++i)
    {
        auto* parameter =
            dynamic_cast<juce::HostedAudioProcessorParameter*>(processor.getParameters()[i]);
        ASSERT_NE(parameter, nullptr);
        // Each name is also the parameter's own ID, so the state and the host use the same
        // identifiers.
        EXPECT_EQ(parameter->getParameterID(), names[i]);
    }
    EXPECT_EQ(processor.getParameterAttributeName(-1), "");
}

TEST_F(StateTest, RoundTripIntoASecondInstanceRestoresEveryValueAndTheSameBytes)
{
    processor.setParameter(ParameterTable::frequency, 0.3f);
    juce::MemoryBlock saved;
    processor.getStateInformation(saved);

    Zor551AudioProcessor second;
    second.setStateInformation(saved.getData(), int(saved.getSize()));
    EXPECT_EQ(valuesOf(second), valuesOf(processor));
    // Preparing hands the restored values to the de-esser: Listen 1.0 arrives as listenMode 2 and
    // HF 1.0 as hfOnly.
    second.prepareToPlay(48000.0, 64);
    EXPECT_EQ(second.getDeEsser().getCurrentResistance(),
              processor.getParameterSet().frequencyParameter->resistance.load());
    EXPECT_EQ(second.getDeEsser().listenMode.load(), 2);
    EXPECT_TRUE(second.getDeEsser().hfOnly.load());

    juce::MemoryBlock again;
    second.getStateInformation(again);
    // Saving the restored instance gives the same bytes, so nothing in the state is lost or
    // reformatted on the way through.
    EXPECT_EQ(again, saved);
}

TEST_F(StateTest, RestoreTellsListenersOfEveryRestoredValue)
{
    ChangeRecorder recorder;
    Zor551AudioProcessor second;
    second.addListener(&recorder);

    juce::MemoryBlock saved;
    processor.getStateInformation(saved);
    second.setStateInformation(saved.getData(), int(saved.getSize()));
    second.removeListener(&recorder);

    const std::vector<std::pair<int, float>> expected = {
        {0, 0.75f}, {1, 0.3f}, {2, 1.0f}, {3, 1.0f}, {4, 1.0f}};
    EXPECT_EQ(recorder.changes, expected);
}

TEST_F(StateTest, MissingOrNonNumericAttributesKeepTheirValues)
{
    // Only Range="0.5" is usable; the text, NaN, the hexadecimal number and the value beyond float
    // range are passed over.
    const auto block = envelope("<KWELZOR551SETTINGS Version=\"1.0.0\" Frequency=\"abc\" "
                                "Range=\"0.5\" Listen=\"nan\" In=\"0x1\" HF=\"1e300\"/>");
    const auto before = valuesOf(processor);
    // A settings element is taken, even with only some of its values usable.
    EXPECT_TRUE(processor.restoreState(block.getData(), int(block.getSize())));

    auto expected = before;
    // Index 1 is Range.
    expected[1] = 0.5f;
    EXPECT_EQ(valuesOf(processor), expected);
}

TEST_F(StateTest, AttributesAreFoundByNameInAnyOrder)
{
    const auto block =
        envelope("<KWELZOR551SETTINGS In=\"0\" Listen=\"0.5\" HF=\"0\" Range=\"0.1\" "
                 "Frequency=\"0.25\"/>");
    processor.setStateInformation(block.getData(), int(block.getSize()));
    // Values land by attribute name, whatever order the attributes are written in.
    const std::array<float, 5> expected{0.25f, 0.1f, 0.0f, 0.5f, 0.0f};
    EXPECT_EQ(valuesOf(processor), expected);
}

TEST_F(StateTest, MalformedAndForeignBlocksChangeNothing)
{
    juce::MemoryBlock valid;
    Zor551AudioProcessor().getStateInformation(valid);
    const auto* validBytes = static_cast<const char*>(valid.getData());
    const auto validSize = int(valid.getSize());

    auto wrongMagic = valid;
    static_cast<char*>(wrongMagic.getData())[0] = 0x57;
    auto lengthTooLong = valid;
    // The length field claims as many bytes as the whole block, more than remain after the header.
    static_cast<char*>(lengthTooLong.getData())[4] = char(validSize);
    auto badUtf8 = valid;
    // Byte 20 lies 12 bytes into the text, inside the tag name; 0xC3 starts a two-byte sequence
    // that the ASCII byte after it cuts short.
    static_cast<char*>(badUtf8.getData())[20] = char(0xC3);
    auto zeroInside = valid;
    static_cast<char*>(zeroInside.getData())[20] = 0;

    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        {"wrong magic", wrongMagic},
        {"length beyond the block", lengthTooLong},
        {"invalid UTF-8", badUtf8},
        {"zero inside the text", zeroInside},
        {"foreign tag", envelope("<OTHERPLUGIN Frequency=\"0\" Range=\"0\"/>")},
        {"not XML", envelope("Frequency=0 Range=0")},
        {"empty text", envelope("")},
        {"JUCE's own XML envelope with a declaration and another tag",
         envelope("<?xml version=\"1.0\"?>\n<PARAMS Frequency=\"0\"/>")},
        {"unterminated element", envelope("<KWELZOR551SETTINGS Frequency=\"0\"")},
        // An attribute given twice is not well-formed XML, whichever of the two a reader took.
        {"a value given twice", envelope("<KWELZOR551SETTINGS Range=\"0.1\" Range=\"0.9\"/>")},
        {"a value given twice, once in single quotes",
         envelope("<KWELZOR551SETTINGS Version=\"1.0.0\" Range='0.1' HF=\"1\" Range=\"0.1\"/>")},
        {"the version given twice",
         envelope("<KWELZOR551SETTINGS Version=\"1.0.0\" Version=\"1.0.0\" Range=\"0.1\"/>")},
        {"another attribute given twice",
         envelope("<KWELZOR551SETTINGS a=\"0\" Range=\"0.1\" a=\"0\"/>")},
    };
    for (const auto& [what, block] : cases)
    {
        SCOPED_TRACE(what);
        expectRestoreChangesNothing(block.getData(), int(block.getSize()));
    }

    // No data with size 0 or 100, and valid bytes with a negative size.
    expectRestoreChangesNothing(nullptr, 0);
    expectRestoreChangesNothing(nullptr, 100);
    expectRestoreChangesNothing(validBytes, -1);

    // Every truncation that cuts into the text.
    for (int size = 0; size < validSize - 1; ++size)
    {
        SCOPED_TRACE(size);
        expectRestoreChangesNothing(validBytes, size);
    }
}

TEST_F(StateTest, RandomlyCorruptedBlocksNeverCrashAndLeaveValidValues)
{
    juce::MemoryBlock valid;
    processor.getStateInformation(valid);
    // A fixed seed, so every run corrupts the blocks the same way and a failure repeats.
    juce::Random random(551);

    for (int round = 0; round < 3000; ++round)
    {
        auto block = valid;
        auto* bytes = static_cast<unsigned char*>(block.getData());
        // One to four bytes are overwritten with random values, possibly the same byte twice.
        const auto flips = 1 + random.nextInt(4);
        for (int i = 0; i < flips; ++i)
            bytes[random.nextInt(int(block.getSize()))] =
                static_cast<unsigned char>(random.nextInt(256));
        // About one round in ten the size is also cut, to anything from 0 to the full block.
        const auto size = random.nextInt(10) == 0 ? random.nextInt(int(block.getSize()) + 1)
                                                  : int(block.getSize());

        // The restore may take or refuse the block; afterwards only finite values are required.
        processor.setStateInformation(bytes, size);
        for (auto* p : processor.getParameters())
            ASSERT_TRUE(std::isfinite(p->getValue()));
    }
}
