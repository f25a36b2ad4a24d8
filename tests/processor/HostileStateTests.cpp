// State blocks that a damaged or crafted project file might hand the plug-in: each is refused
// or read without harm, on a thread whose stack is as small as some hosts give their message
// thread, and without a parameter leaving 0...1.

#include "HostileSettingsText.h"
#include "processor/StateBlock.h"
#include "processor/Zor551AudioProcessor.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace
{
using HostileSettingsText::manyAttributes;
using HostileSettingsText::nestedElements;
using Values = std::array<float, 5>;

/** What the fixture's processor holds before each restore: program "Soft" with Listen at DS,
    so that every value differs from a default. */
constexpr Values before{0.75f, 0.3f, 1.0f, 1.0f, 1.0f};

// Wraps settings text in a state block: a fixed four-byte marker, the text's byte count as a
// 32-bit integer, the text, then one zero byte that the count leaves out.
juce::MemoryBlock envelope(const std::string& text)
{
    juce::MemoryBlock block;
    block.append("\x56\x43\x32\x21", 4);
    // swapIfBigEndian stores the count little-endian on any host.
    const auto length = juce::ByteOrder::swapIfBigEndian(static_cast<juce::uint32>(text.size()));
    block.append(&length, 4);
    block.append(text.data(), text.size());
    block.append("", 1);
    return block;
}

/** A valid settings element padded with blanks inside the tag to exactly `size` bytes. */
std::string paddedElement(size_t size)
{
    const std::string head = "<KWELZOR551SETTINGS Range=\"0.5\"";
    // Fills the tag with blanks up to exactly size bytes. The head is 31 bytes, so a size of 100
    // gives 31 + 67 blanks + "/>". size must be at least 33, or the unsigned subtraction wraps.
    return head + std::string(size - head.size() - 2, ' ') + "/>";
}

std::string settings(const std::string& attributes)
{
    return "<KWELZOR551SETTINGS" + attributes + "/>";
}

struct HostileCase
{
    // The label that SCOPED_TRACE attaches to any failure in this row.
    const char* what;
    std::string text;
    /** The values afterwards; no value: the block is refused and nothing changes. */
    std::optional<Values> after;
};

// Starts from before and overwrites only the listed indices, so with({{1, 0.5f}}) gives {0.75,
// 0.5, 1, 1, 1}.
Values with(std::initializer_list<std::pair<int, float>> changes)
{
    auto values = before;
    for (const auto& [index, value] : changes)
        values[size_t(index)] = value;
    return values;
}

// The indices follow the rows below: 0 Frequency, 1 Range, 2 HF, 3 Listen, 4 In. Any malformed
// text, or anything beyond the one self-closed element, refuses the whole block. In a well-formed
// element, each value outside 0...1, NaN or infinite is skipped while the others apply: in "values
// above 1" only HF="0" takes effect.
std::vector<HostileCase> hostileCases()
{
    constexpr size_t megabyte = 1 << 20;
    return {
        {"nested elements, 35 KB", nestedElements(35'000), {}},
        {"nested elements, 210 KB", nestedElements(210'000), {}},
        {"nested elements, 6 MB", nestedElements(6 * megabyte), {}},
        {"one nested element", settings(" Frequency=\"0.1\"><a/></KWELZOR551SETTINGS"), {}},
        {"the element nested in itself",
         "<KWELZOR551SETTINGS Frequency=\"0.1\"><KWELZOR551SETTINGS Range=\"0.9\"/>"
         "</KWELZOR551SETTINGS>",
         {}},
        {"distinct attributes, 10 MB", manyAttributes(10 * megabyte), {}},
        {"one byte beyond the longest text", paddedElement(StateBlock::maxTextLength + 1), {}},
        {"the longest text", paddedElement(StateBlock::maxTextLength), with({{1, 0.5f}})},
        {"tag in lower case", "<kwelzor551settings Frequency=\"0.1\"/>", {}},
        {"tag in mixed case", "<KwelZor551Settings Frequency=\"0.1\"/>", {}},
        {"longer tag", "<KWELZOR551SETTINGSX Frequency=\"0.1\"/>", {}},
        {"a second element after it",
         settings(" Frequency=\"0.1\"") + settings(" Frequency=\"0.2\""),
         {}},
        {"text after it", settings(" Frequency=\"0.1\"") + "x", {}},
        {"a comment after it", settings(" Frequency=\"0.1\"") + "<!-- -->", {}},
        {"an XML declaration before it",
         "<?xml version=\"1.0\"?>" + settings(" Range=\"0.5\""),
         {}},
        {"an end tag instead of />",
         "<KWELZOR551SETTINGS Frequency=\"0.1\"></KWELZOR551SETTINGS>",
         {}},
        {"an unclosed quote", settings(" Frequency=\"0.1"), {}},
        {"a '<' inside a value", settings(" HF=\"<\" Frequency=\"0.1\""), {}},
        {"overlong '/' (C0 AF) in a value", settings(" Frequency=\"0.1\xC0\xAF\""), {}},
        {"overlong '/' (E0 80 AF) between attributes",
         settings(" Frequency=\"0.1\"\xE0\x80\xAF"),
         {}},
        {"a surrogate (ED A0 80) in a value", settings(" Frequency=\"\xED\xA0\x80\""), {}},
        {"above U+10FFFF (F4 90 80 80)", settings(" Frequency=\"\xF4\x90\x80\x80\""), {}},
        {"a stray continuation byte", settings(" Frequency=\"\x80\""), {}},
        {"values above 1", settings(" Range=\"2\" Frequency=\"2\" In=\"1.0000001\" HF=\"0\""),
         with({{2, 0.0f}})},
        {"huge values", settings(" Range=\"3e38\" Listen=\"3e38\" Frequency=\"1e400\" In=\"0\""),
         with({{4, 0.0f}})},
        {"negative values", settings(" Range=\"-0.5\" HF=\"-1e-30\" Listen=\"0.5\""),
         with({{3, 0.5f}})},
        {"NaN and infinities",
         settings(" Range=\"nan\" Listen=\"inf\" Frequency=\"-inf\" HF=\"NAN\" In=\"0\""),
         with({{4, 0.0f}})},
        {"the ends of the range", settings(" Frequency=\"0\" Range=\"1\""),
         with({{0, 0.0f}, {1, 1.0f}})},
        {"white space around it", " \r\n\t" + settings(" Range=\"0.5\"") + "\r\n  ",
         with({{1, 0.5f}})},
        {"zero bytes padding the text", settings(" Range=\"0.5\"") + std::string(3, '\0'),
         with({{1, 0.5f}})},
    };
}

Values valuesOf(Zor551AudioProcessor& processor)
{
    Values result{};
    // Reads the first five parameters in the processor's order as normalised values.
    for (int i = 0; i < 5; ++i)
        result[size_t(i)] = processor.getParameters()[i]->getValue();
    return result;
}

/** Runs a function on a thread with a 1 MB stack and waits for it. */
void runOnSmallStack(std::function<void()> function)
{
    struct Runner : juce::Thread
    {
        // Thread's second argument is the stack size, 1 << 20 bytes, so a restore that recurses
        // deeply on nesting runs out of stack here.
        explicit Runner(std::function<void()> f)
            : juce::Thread("restore", 1 << 20), job(std::move(f))
        {
        }
        void run() override { job(); }
        std::function<void()> job;
    };

    Runner runner(std::move(function));
    ASSERT_TRUE(runner.startThread());
    // A timeout of -1 waits until the thread ends; a failed ASSERT here returns only from this
    // helper.
    ASSERT_TRUE(runner.waitForThreadToExit(-1));
}

struct HostileStateTest : ::testing::Test
{
    // Each TEST_F gets a fresh processor, but the rows of one test share it, so each row resets it
    // first.
    Zor551AudioProcessor processor;
};
} // namespace

TEST_F(HostileStateTest, EachBlockIsRefusedOrReadWithEveryValueWithinRange)
{
    for (const auto& row : hostileCases())
    {
        SCOPED_TRACE(row.what);
        // Program 1 followed by Listen at 1 yields before, and the ASSERT confirms this, so each
        // row's expected values start from a known state.
        processor.setCurrentProgram(1);
        processor.setParameter(ParameterTable::listenMode, 1.0f);
        ASSERT_EQ(valuesOf(processor), before);

        const auto block = envelope(row.text);
        runOnSmallStack([&]
                        { processor.setStateInformation(block.getData(), int(block.getSize())); });

        EXPECT_EQ(valuesOf(processor), row.after.value_or(before));
        // Beyond the normalised values, the values derived from them must stay in range too: at
        // most 20 dB of range, at least 10 ohms, and a listen mode of at most 2.
        EXPECT_LE(processor.getParameterSet().rangeParameter->rangeDb.load(), 20.0);
        EXPECT_GE(processor.getParameterSet().frequencyParameter->resistance.load(), 10.0);
        EXPECT_LE(processor.getParameterSet().listenModeParameter->mode.load(), 2);
    }
}

TEST_F(HostileStateTest, SavedBlocksRestoreBitExactly)
{
    // The last case uses the largest float below 1 and the smallest positive float, where any
    // rounding in writing or reading the text would show.
    const Values cases[] = {
        {0.5f, 0.35f, 0.0f, 0.0f, 1.0f},
        {0.123456789f, 1e-7f, 1.0f, 0.5f, 0.0f},
        {std::nextafter(1.0f, 0.0f), std::nextafter(0.0f, 1.0f), 0.0f, 1.0f, 1.0f},
    };
    for (const auto& values : cases)
    {
        Zor551AudioProcessor source;
        for (int i = 0; i < 5; ++i)
            source.setParameter(i, values[size_t(i)]);
        juce::MemoryBlock saved;
        source.getStateInformation(saved);

        runOnSmallStack([&]
                        { processor.setStateInformation(saved.getData(), int(saved.getSize())); });

        EXPECT_EQ(valuesOf(processor), valuesOf(source));
        juce::MemoryBlock again;
        processor.getStateInformation(again);
        // Saving again must give the identical bytes, so a write, read and write cycle is stable.
        EXPECT_EQ(again, saved);
    }
}
