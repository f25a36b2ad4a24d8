#include "Vst3Module.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <vector>

// The built VST3 plug-in through the VST 3 SDK's interfaces, as a host such as Ardour sees
// it: what the edit controller tells about each parameter.

namespace
{
using namespace Steinberg;

struct Vst3InterfaceTest : ::testing::Test
{
    Vst3Module module{ZOR551_VST3_MODULE};
    std::unique_ptr<Vst3Plugin> plugin;

    void SetUp() override
    {
        ASSERT_NE(module.getFactory(), nullptr);
        plugin = std::make_unique<Vst3Plugin>(*module.getFactory());
        ASSERT_NE(plugin->component, nullptr);
        ASSERT_NE(plugin->processor, nullptr);
        ASSERT_NE(plugin->controller, nullptr);
    }

    /** The controller's information on the parameter with this title. */
    bool findParameter(const juce::String& title, Vst::ParameterInfo& info) const
    {
        for (int32 i = 0; i < plugin->controller->getParameterCount(); ++i)
            if (plugin->controller->getParameterInfo(i, info) == kResultOk &&
                juce::String(juce::CharPointer_UTF16(
                    reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(info.title))) ==
                    title)
                return true;
        return false;
    }

    juce::String textOf(Vst::ParamID id, Vst::ParamValue value) const
    {
        Vst::String128 text{};
        if (plugin->controller->getParamStringByValue(id, value, text) != kResultOk)
            return "(none)";
        return juce::String(juce::CharPointer_UTF16(
            reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(text)));
    }
};
} // namespace

TEST_F(Vst3InterfaceTest, SwitchesAreSteppedAndLabelledWithTheirTextsAndKnobsAreContinuous)
{
    const struct
    {
        const char* title;
        int32 stepCount;
        std::vector<const char*> stepTexts;
    } table[] = {
        {"Frequency", 0, {}},        {"Range", 0, {}},
        {"HF", 1, {"Off", "On"}},    {"ListenMode", 2, {"Out", "Detector", "DS"}},
        {"In", 1, {"Bypass", "In"}},
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE(row.title);
        Vst::ParameterInfo info{};
        ASSERT_TRUE(findParameter(row.title, info));
        EXPECT_EQ(info.stepCount, row.stepCount);
        EXPECT_NE(info.flags & Vst::ParameterInfo::kCanAutomate, 0);
        EXPECT_EQ(info.flags & (Vst::ParameterInfo::kIsReadOnly | Vst::ParameterInfo::kIsList |
                                Vst::ParameterInfo::kIsBypass),
                  0);

        // A host reads step i at the normalised value i / stepCount.
        for (size_t i = 0; i < row.stepTexts.size(); ++i)
            EXPECT_EQ(textOf(info.id, double(i) / double(row.stepCount)), row.stepTexts[i]);
    }
}
