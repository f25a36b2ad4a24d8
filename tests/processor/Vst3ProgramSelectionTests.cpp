#include "Vst3HostSide.h"
#include "Vst3InterfaceTest.h"
#include "processor/ParameterTable.h"

#include <map>
#include <thread>

// A host selects a program through the program parameter on its own UI thread, which is not
// the plug-in's message thread on Linux. The program's values must reach the host at once,
// through performEdit, and stand in the controller, so that a host reading the values right
// after (to show them, or to compare them with a state it restores) sees the program's. Each
// edit comes between beginEdit and endEdit, as VST3 asks and as hosts need to record automation.

using namespace Steinberg;

TEST_F(Vst3InterfaceTest, ProgramSelectedOnTheHostsThreadReachesTheHostAtOnce)
{
    Vst3HostSide::EditRecorder host;
    ASSERT_EQ(plugin->controller->setComponentHandler(&host), kResultOk);

    Vst::ParameterInfo programInfo{};
    ASSERT_TRUE(findParameter("Program", programInfo));

    for (int program = 1; program < ParameterTable::numPrograms; ++program)
    {
        SCOPED_TRACE(ParameterTable::programs[size_t(program)].name);
        host.edits.clear();
        const auto normalised = Vst::ParamValue(program) / (ParameterTable::numPrograms - 1);
        std::thread([&] { plugin->controller->setParamNormalized(programInfo.id, normalised); })
            .join();

        for (size_t i = 0; i < ParameterTable::parameters.size(); ++i)
        {
            const auto* name = ParameterTable::parameters[i].name;
            SCOPED_TRACE(name);
            Vst::ParameterInfo info{};
            ASSERT_TRUE(findParameter(name, info));
            const auto expected = ParameterTable::programs[size_t(program)].values[i];
            EXPECT_NEAR(plugin->controller->getParamNormalized(info.id), expected, 1.0e-6);
            const auto lastEdits = host.lastEdits();
            ASSERT_EQ(lastEdits.count(info.id), 1u);
            EXPECT_NEAR(lastEdits.at(info.id), expected, 1.0e-6);
        }

        // Every performEdit between a beginEdit and an endEdit of its own parameter.
        std::map<Vst::ParamID, int> open;
        for (const auto& edit : host.edits)
        {
            using Kind = Vst3HostSide::EditRecorder::Kind;
            if (edit.kind == Kind::perform)
                EXPECT_EQ(open[edit.id], 1) << "performEdit of " << edit.id << " outside an edit";
            else
                open[edit.id] += edit.kind == Kind::begin ? 1 : -1;
        }
        for (const auto& [id, depth] : open)
            EXPECT_EQ(depth, 0) << "edit of " << id << " left open";
    }

    plugin->controller->setComponentHandler(nullptr);
}
