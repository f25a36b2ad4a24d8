#include "Vst3InterfaceTest.h"
#include "Vst3ProcessingHost.h"

#include <cctype>
#include <optional>
#include <set>
#include <string>
#include <thread>

// What the built VST3 plug-in reports to its host after a restore, through the SDK's
// interfaces alone, and what it plays in the end. A restore changes the parameters without
// telling the host, so the plug-in reports the values it restored when it next processes;
// whatever the host sets afterwards, through the controller or the input changes of a process
// call, wins. The host passes every reported value on to the controller, as VST3 asks of it:
// a stale report would undo the restore or the host's edit, and a reported program that
// differs from the controller's would apply that program over the settings.

namespace
{
using namespace Steinberg;

/** One thing that the host does. */
struct Step
{
    enum Kind
    {
        restore,           ///< IComponent::setState with the saved state
        restoreController, ///< IEditController::setComponentState with the saved state
        hostSets,          ///< the controller's setParamNormalized, then the processor told
        selectProgram,     ///< the program parameter set on a host thread of its own
        block,             ///< one process call; its reports are checked
        passBack,          ///< the last block's reports set on the controller, one more block
    } kind;
    const char* title = "";
    double value = 0.0;
};

/** A parameter's value set over a program. */
struct Setting
{
    ParameterTable::Index index;
    float value;
};

/** A project: a program with settings over it. */
struct Project
{
    int program;
    std::vector<Setting> settings;

    std::array<float, ParameterTable::numParameters> values() const
    {
        auto result = ParameterTable::programs[size_t(program)].values;
        for (const auto& setting : settings)
            result[size_t(setting.index)] = setting.value;
        return result;
    }
};

struct Row
{
    const char* name;
    /** The state restored: saved by another instance, or (nullopt) the instance's own. */
    std::optional<Project> saved;
    std::vector<Step> steps;
    /** What the instance holds and plays in the end. */
    Project expected;
    /** The parameters that the first block may report; nullopt: any. */
    std::optional<std::set<std::string>> reportable;
};

void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name;
}

/** The user's settings over a program: Frequency at its top, HF off, Listen on DS. */
const std::vector<Setting> usersSettings{{ParameterTable::frequency, 1.0f},
                                         {ParameterTable::hf, 0.0f},
                                         {ParameterTable::listenMode, 1.0f}};

/** Ardour 7.3 reopening a project: it selects the project's program on its own thread, then
    restores the component and the controller (twice); the values that the program selection
    performed reach the processor with the first block, after the restore. */
Row ardourReopens(const char* name, int program)
{
    return {name,
            Project{program, usersSettings},
            {{Step::selectProgram, "", double(program) / (ParameterTable::numPrograms - 1)},
             {Step::restore},
             {Step::restoreController},
             {Step::restoreController},
             {Step::block},
             {Step::passBack}},
            Project{program, usersSettings},
            std::nullopt};
}

const Row rows[] = {
    {"own state restored, then a block carrying the host's Range",
     std::nullopt,
     {{Step::restore}, {Step::block, "Range", 0.2}, {Step::passBack}},
     Project{0, {{ParameterTable::range, 0.2f}}},
     std::set<std::string>{"Range"}},
    {"restored in component and controller, then the host's edit",
     std::nullopt,
     {{Step::restore},
      {Step::restoreController},
      {Step::hostSets, "Range", 0.9},
      {Step::block},
      {Step::passBack}},
     Project{0, {{ParameterTable::range, 0.9f}}},
     std::set<std::string>{"Range"}},
    {"saved on Strong with Range 0.8, then the host selects Soft",
     Project{2, {{ParameterTable::range, 0.8f}}},
     {{Step::restore}, {Step::selectProgram, "", 0.5}, {Step::block}, {Step::passBack}},
     Project{1, {}},
     std::nullopt},
    {"the instance's own unchanged state",
     std::nullopt,
     {{Step::restore}, {Step::block}, {Step::passBack}},
     Project{0, {}},
     std::set<std::string>{}},
    ardourReopens("Ardour reopens a project saved after default", 0),
    ardourReopens("Ardour reopens a project saved after Soft", 1),
    ardourReopens("Ardour reopens a project saved after Strong", 2),
    {"restored, then the saved program selected again",
     Project{1, usersSettings},
     {{Step::restore},
      {Step::restoreController},
      {Step::selectProgram, "", 0.5},
      {Step::block},
      {Step::passBack}},
     Project{1, usersSettings},
     std::nullopt},
};

class Vst3RestoreReportTest : public Vst3InterfaceTest, public ::testing::WithParamInterface<Row>
{
protected:
    /** The state of a new instance after the project's program, selected through the
        program parameter, and its settings, set as a host sets them. */
    std::vector<char> saveProject(const Project& project)
    {
        Vst3Plugin saved(*module.getFactory());
        Vst3ProcessingHost host(saved);
        saved.controller->setParamNormalized(
            host.id("Program"), double(project.program) / (ParameterTable::numPrograms - 1));
        for (const auto& setting : project.settings)
        {
            const auto id = host.id(ParameterTable::parameters[size_t(setting.index)].name);
            saved.controller->setParamNormalized(id, setting.value);
            host.process({{id, setting.value}});
        }
        host.process();
        return host.getState();
    }

    /** The parameter's title for an ID, "Program" included. */
    std::string titleOf(Vst3ProcessingHost& host, Vst::ParamID id)
    {
        for (const auto* title : {"Frequency", "Range", "HF", "ListenMode", "In", "Bypass"})
            if (host.id(title) == id)
                return title;
        return id == host.id("Program") ? "Program" : "?";
    }

    /** Every value that a block reports is one that the instance holds after it. */
    void expectReportsHeld(Vst3ProcessingHost& host, const Vst3ProcessingHost::Changes& reports)
    {
        const auto held = host.held();
        for (const auto& [id, value] : reports)
        {
            const auto title = titleOf(host, id);
            SCOPED_TRACE("reported " + title);
            if (title == "Program")
            {
                EXPECT_EQ(value, double(held.program) / (ParameterTable::numPrograms - 1));
            }
            for (size_t i = 0; i < held.values.size(); ++i)
            {
                if (title == ParameterTable::parameters[i].name)
                {
                    EXPECT_NEAR(value, held.values[i], 1.0e-6);
                }
            }
        }
    }
};
} // namespace

TEST_P(Vst3RestoreReportTest, RestoredValuesReachTheHostAndTheHostsLaterValuesWin)
{
    const auto& row = GetParam();
    Vst3ProcessingHost host(*plugin);
    const auto state = row.saved ? saveProject(*row.saved) : host.getState();

    Vst3ProcessingHost::Changes reports;
    bool firstBlock = true;
    const auto block = [&](const Vst3ProcessingHost::Changes& changes)
    {
        reports = host.process(changes);
        expectReportsHeld(host, reports);
        if (firstBlock && row.reportable)
        {
            for (const auto& report : reports)
            {
                EXPECT_EQ(row.reportable->count(titleOf(host, report.first)), 1u)
                    << titleOf(host, report.first) << " reported " << report.second;
            }
        }
        firstBlock = false;
    };

    for (const auto& step : row.steps)
    {
        switch (step.kind)
        {
        case Step::restore:
            ASSERT_EQ(host.setState(state), kResultTrue);
            break;
        case Step::restoreController:
            // JUCE's controller answers kNotImplemented, having taken the values all the same.
            host.setComponentState(state);
            break;
        case Step::hostSets:
            plugin->controller->setParamNormalized(host.id(step.title), step.value);
            host.handler.toProcessor[host.id(step.title)] = step.value;
            break;
        case Step::selectProgram:
            std::thread([&]
                        { plugin->controller->setParamNormalized(host.id("Program"), step.value); })
                .join();
            break;
        case Step::block:
            if (*step.title != '\0')
                block({{host.id(step.title), step.value}});
            else
                block({});
            break;
        case Step::passBack:
            for (const auto& [id, value] : reports)
                plugin->controller->setParamNormalized(id, value);
            block({});
            break;
        }
    }

    const auto held = host.held();
    const auto expected = row.expected.values();
    EXPECT_EQ(held.program, row.expected.program);
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(ParameterTable::parameters[i].name);
        EXPECT_NEAR(held.values[i], expected[i], 1.0e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(Sequences, Vst3RestoreReportTest, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<Row>& info)
                         {
                             std::string name;
                             for (const auto* c = info.param.name; *c != '\0'; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });
