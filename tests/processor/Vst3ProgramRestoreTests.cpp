#include "Vst3ComponentState.h"
#include "Vst3HostTest.h"
#include "processor/ParameterTable.h"

#include <gtest/gtest.h>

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

        selectProgram(*saved, program);
        HostedPlugin::automate(*HostedPlugin::findParameter(*saved, "Frequency"), 1.0f);
        HostedPlugin::automate(*HostedPlugin::findParameter(*saved, "HF"), 0.0f);
        HostedPlugin::automate(*HostedPlugin::findParameter(*saved, "ListenMode"), 1.0f);
        const auto state = Vst3ComponentState::get(*saved);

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
