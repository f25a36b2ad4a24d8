/*
 * Tests the processor's three fixed programs against a table of expected parameter values, display
 * texts and resulting filter resistance. ProgramTest reads the five parameter values and their
 * texts back by index. The tests check that a program change applies all five values and notifies
 * listeners, while an out-of-range change or restoreCurrentProgram leaves the values alone.
 */
#include "ProcessorTestSignals.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
struct ProgramTest : ::testing::Test
{
    Zor551AudioProcessor processor;

    std::array<float, 5> values()
    {
        std::array<float, 5> result{};
        for (int i = 0; i < 5; ++i)
            result[size_t(i)] = processor.getParameters()[i]->getValue();
        return result;
    }

    juce::String text(int index)
    {
        auto* p = processor.getParameters()[index];
        // The text is produced for the parameter's current value, with 1024 as the length limit so
        // nothing is cut.
        return p->getText(p->getValue(), 1024);
    }
};

struct ProgramRow
{
    int index;
    const char* name;
    std::array<float, 5> values;
    double ohms;
    const char* frequencyText;
    const char* rangeText;
};

// Values are in parameter-index order 0 to 4; ohms is the de-esser resistance after one block and
// the texts are those of parameters 0 and 1, e.g. frequency 0.75 shows 4.06 and gives 630 ohms.
const ProgramRow programTable[] = {
    {0, "default", {0.5f, 0.35f, 0.0f, 0.0f, 1.0f}, 1680.0, "2.74", "7.0"},
    {1, "Soft", {0.75f, 0.3f, 1.0f, 0.0f, 1.0f}, 630.0, "4.06", "6.0"},
    {2, "Strong", {0.5f, 0.45f, 0.0f, 0.0f, 1.0f}, 1680.0, "2.74", "9.0"},
};
} // namespace

TEST_F(ProgramTest, ThreeNamedProgramsAndEmptyNamesOutsideThem)
{
    EXPECT_EQ(processor.getNumPrograms(), 3);
    for (const auto& row : programTable)
        EXPECT_EQ(processor.getProgramName(row.index), row.name);
    EXPECT_EQ(processor.getProgramName(3), "");
    EXPECT_EQ(processor.getProgramName(-1), "");
}

TEST_F(ProgramTest, NewProcessorStartsAtProgramZeroWithItsValues)
{
    EXPECT_EQ(processor.getCurrentProgram(), 0);
    EXPECT_EQ(values(), programTable[0].values);
}

TEST_F(ProgramTest, EveryProgramSetsAllFiveValuesFromAnyOtherProgram)
{
    processor.prepareToPlay(48000.0, 64);
    juce::MidiBuffer midi;
    for (const auto& from : programTable)
        for (const auto& to : programTable)
        {
            SCOPED_TRACE(juce::String(from.index) + " -> " + juce::String(to.index));
            processor.setCurrentProgram(from.index);
            // Listen mode is set to its top value before each switch, so the check that the new
            // program returns it to mode 0 cannot pass by leftover state.
            processor.getParameterSet().listenModeParameter->setValue(1.0f);
            processor.setCurrentProgram(to.index);

            EXPECT_EQ(processor.getCurrentProgram(), to.index);
            EXPECT_EQ(values(), to.values);
            EXPECT_EQ(text(0), to.frequencyText);
            EXPECT_EQ(text(1), to.rangeText);
            EXPECT_EQ(processor.getDeEsser().rangeDb.load(),
                      processor.getParameterSet().rangeParameter->rangeDb.load());
            EXPECT_EQ(processor.getDeEsser().hfOnly.load(), to.values[2] >= 0.5f);
            EXPECT_EQ(processor.getDeEsser().listenMode.load(), 0);

            // The split filters follow with the next block, on the audio thread.
            auto buffer = makeNoise(2, 64, 0.1f);
            // The range, HF and listen settings land during setCurrentProgram, the resistance only
            // after this block.
            processor.processBlock(buffer, midi);
            EXPECT_EQ(processor.getDeEsser().getCurrentResistance(), to.ohms);
        }
}

TEST_F(ProgramTest, ProgramChangeTellsListenersOfEveryNewValue)
{
    ChangeRecorder recorder;
    processor.addListener(&recorder);
    processor.setCurrentProgram(1);
    // Program 7 is out of range and adds nothing, so exactly five changes, one per parameter in
    // index order, are expected from program 1.
    processor.setCurrentProgram(7);
    processor.removeListener(&recorder);

    const std::vector<std::pair<int, float>> expected = {
        {0, 0.75f}, {1, 0.3f}, {2, 1.0f}, {3, 0.0f}, {4, 1.0f}};
    EXPECT_EQ(recorder.changes, expected);
}

TEST_F(ProgramTest, OutOfRangeProgramChangesNothing)
{
    processor.setCurrentProgram(1);
    for (const auto index : {3, 5, -1})
    {
        processor.setCurrentProgram(index);
        EXPECT_EQ(processor.getCurrentProgram(), 1);
        EXPECT_EQ(values(), programTable[1].values);
    }
}

TEST_F(ProgramTest, RestoredProgramNumberKeepsTheValuesAndTellsNoListener)
{
    // The values of a restored state, which differ from every program's.
    processor.setCurrentProgram(1);
    processor.getParameterSet().frequencyParameter->setValue(1.0f);
    processor.getParameterSet().listenModeParameter->setValue(1.0f);
    const auto restored = values();

    ChangeRecorder recorder;
    processor.addListener(&recorder);
    for (const auto& row : programTable)
    {
        processor.restoreCurrentProgram(row.index);
        EXPECT_EQ(processor.getCurrentProgram(), row.index);
        EXPECT_EQ(values(), restored);
    }
    for (const auto index : {3, -1})
    {
        processor.restoreCurrentProgram(index);
        // Out-of-range restores keep the program number last restored, 2.
        EXPECT_EQ(processor.getCurrentProgram(), 2);
    }
    processor.removeListener(&recorder);
    EXPECT_TRUE(recorder.changes.empty());

    // A program picked afterwards applies, the restored one included.
    processor.setCurrentProgram(2);
    // These are program 2's values even though program 2 was already current, so picking it again
    // still writes them over the restored ones.
    EXPECT_EQ(values(), programTable[2].values);
}

TEST_F(ProgramTest, ProgramNamesCannotBeChanged)
{
    processor.changeProgramName(0, "mine");
    EXPECT_EQ(processor.getProgramName(0), "default");
}
