#include "Vst3ComponentState.h"
#include "Vst3HostTest.h"
#include "processor/ParameterTable.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>

// A project reopened in a VST3 host through JUCE's VST3 hosting: the component state handed to
// IComponent::setState and to the controller's setComponentState, then the project's program
// selected again through the program-change parameter. The user's settings saved after the
// program must come back; a program picked afterwards must still apply.

namespace
{
/** Selects a program as a host does, through the program-change parameter, and runs a block
    so that the component receives it too. */
void selectProgram(juce::AudioPluginInstance& instance, int program)
{
    instance.setCurrentProgram(program);
    HostedPlugin::process(instance,
                          juce::AudioBuffer<float>(instance.getTotalNumInputChannels(), 512));
}

/** The user's own settings over a program: Frequency at its top, HF off, Listen on DS. */
struct Setting
{
    ParameterTable::Index index;
    float value;
};
constexpr Setting settingsAfterTheProgram[] = {{ParameterTable::frequency, 1.0f},
                                               {ParameterTable::hf, 0.0f},
                                               {ParameterTable::listenMode, 1.0f}};

/** A project saved after a program and the user's settings over it. */
struct SavedProject
{
    juce::MemoryBlock state;                                 // the component's state
    std::array<float, ParameterTable::numParameters> values; // the parameters it holds
};

SavedProject saveAfterProgram(juce::AudioPluginInstance& instance, int program)
{
    selectProgram(instance, program);
    auto values = ParameterTable::programs[size_t(program)].values;
    for (const auto& setting : settingsAfterTheProgram)
    {
        const auto& name = ParameterTable::parameter(setting.index).name;
        HostedPlugin::automate(*HostedPlugin::findParameter(instance, name), setting.value);
        values[size_t(setting.index)] = setting.value;
    }
    return {Vst3ComponentState::get(instance), values};
}
} // namespace

TEST_F(Vst3HostTest, ReopenedProjectKeepsTheSettingsChangedAfterItsProgram)
{
    for (int program = 0; program < ParameterTable::numPrograms; ++program)
    {
        SCOPED_TRACE(ParameterTable::programs[size_t(program)].name);
        auto saved = createInstance();
        auto reopened = createInstance();
        ASSERT_NE(saved, nullptr);
        ASSERT_NE(reopened, nullptr);

        const auto state = saveAfterProgram(*saved, program).state;

        // The component's state holds the settings text and the program's number.
        Vst3ComponentState::set(*reopened, state);
        EXPECT_EQ(reopened->getCurrentProgram(), program);
        selectProgram(*reopened, program);
        EXPECT_EQ(reopened->getCurrentProgram(), program);
        EXPECT_EQ(Vst3ComponentState::get(*reopened), state);

        const auto next = (program + 1) % ParameterTable::numPrograms;
        auto picked = createInstance();
        ASSERT_NE(picked, nullptr);
        selectProgram(*picked, next);
        selectProgram(*reopened, next);
        EXPECT_EQ(reopened->getCurrentProgram(), next);
        EXPECT_EQ(Vst3ComponentState::get(*reopened), Vst3ComponentState::get(*picked));
    }
}

TEST_F(Vst3HostTest, ProgramSelectedBeforeTheRestoreGivesWayToTheRestoredSettings)
{
    // Ardour's order: the project's program is selected on a new instance first, then the
    // state is restored. The program's values must not come back to the host afterwards:
    // the host's view of every parameter, updated from what the plug-in reports while it
    // processes, must end at the restored settings.
    for (int program = 1; program < ParameterTable::numPrograms; ++program)
    {
        SCOPED_TRACE(ParameterTable::programs[size_t(program)].name);
        auto saved = createInstance();
        auto reopened = createInstance();
        ASSERT_NE(saved, nullptr);
        ASSERT_NE(reopened, nullptr);

        const auto [state, expected] = saveAfterProgram(*saved, program);

        // Ardour loads a session off the plug-in's message thread, where the plug-in keeps
        // the program's values for the host until it next processes.
        std::thread([&] { reopened->setCurrentProgram(program); }).join();
        Vst3ComponentState::set(*reopened, state);
        HostedPlugin::process(*reopened,
                              juce::AudioBuffer<float>(reopened->getTotalNumInputChannels(), 512));

        EXPECT_EQ(Vst3ComponentState::get(*reopened), state);
        for (size_t i = 0; i < expected.size(); ++i)
        {
            const auto& name = ParameterTable::parameters[i].name;
            SCOPED_TRACE(name);
            EXPECT_NEAR(HostedPlugin::findParameter(*reopened, name)->getValue(), expected[i],
                        1.0e-6f);
        }
    }
}
