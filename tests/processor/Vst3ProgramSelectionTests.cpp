#include "Vst3InterfaceTest.h"
#include "processor/ParameterTable.h"

#include <map>
#include <thread>

// A host selects a program through the program parameter on its own UI thread, which is not
// the plug-in's message thread on Linux. The program's values must reach the host at once,
// through performEdit, and stand in the controller, so that a host reading the values right
// after (to show them, or to compare them with a state it restores) sees the program's.

namespace
{
using namespace Steinberg;

/** The host's side of the controller: keeps the last value that each parameter was edited to. */
class EditRecorder : public Vst::IComponentHandler
{
public:
    std::map<Vst::ParamID, Vst::ParamValue> lastEdits;

    tresult PLUGIN_API beginEdit(Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API performEdit(Vst::ParamID id, Vst::ParamValue value) override
    {
        lastEdits[id] = value;
        return kResultOk;
    }
    tresult PLUGIN_API endEdit(Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API restartComponent(int32) override { return kResultOk; }

    tresult PLUGIN_API queryInterface(const TUID iid, void** object) override
    {
        if (FUnknownPrivate::iidEqual(iid, Vst::IComponentHandler::iid) ||
            FUnknownPrivate::iidEqual(iid, FUnknown::iid))
        {
            *object = this;
            return kResultOk;
        }
        *object = nullptr;
        return kNoInterface;
    }
    // Lives on the test's stack, longer than the controller that holds it.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};
} // namespace

TEST_F(Vst3InterfaceTest, ProgramSelectedOnTheHostsThreadReachesTheHostAtOnce)
{
    EditRecorder host;
    ASSERT_EQ(plugin->controller->setComponentHandler(&host), kResultOk);

    Vst::ParameterInfo programInfo{};
    ASSERT_TRUE(findParameter("Program", programInfo));

    for (int program = 1; program < ParameterTable::numPrograms; ++program)
    {
        SCOPED_TRACE(ParameterTable::programs[size_t(program)].name);
        host.lastEdits.clear();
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
            ASSERT_EQ(host.lastEdits.count(info.id), 1u);
            EXPECT_NEAR(host.lastEdits[info.id], expected, 1.0e-6);
        }
    }

    plugin->controller->setComponentHandler(nullptr);
}
