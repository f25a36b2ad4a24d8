#include "Vst3InterfaceTest.h"
#include "Vst3ProcessingHost.h"

#include <cmath>
#include <limits>
#include <optional>

// Values that a host hands the built VST3 plug-in as a VST3 ParamValue (a double), through the
// edit controller or the input changes of a process call: a finite value is held within 0...1
// (also one too large for a float), NaN and the infinities are ignored, and the controller
// shows what the plug-in holds.

namespace
{
using namespace Steinberg;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

struct Row
{
    bool throughController; ///< else through a process call
    const char* title;      ///< a parameter's, or "Program"
    double value;
    std::optional<float> held; ///< nullopt: ignored
};

const Row rows[] = {
    {true, "Range", nan, std::nullopt},   {true, "Range", inf, std::nullopt},
    {true, "Range", -inf, std::nullopt},  {true, "Range", 1.0e300, 1.0f},
    {true, "Range", -0.5, 0.0f},          {true, "Range", 1.5, 1.0f},
    {true, "Program", 7.0, 1.0f},         {true, "Program", -3.0, 0.0f},
    {true, "Program", nan, std::nullopt}, {false, "Range", 1.0e300, 1.0f},
    {false, "Range", -1.0e300, 0.0f},     {false, "Range", nan, std::nullopt},
    {false, "Range", inf, std::nullopt},  {false, "HF", -1.0e300, 0.0f},
};

void PrintTo(const Row& row, std::ostream* out)
{
    *out << (row.throughController ? "controller, " : "process, ") << row.title << " " << row.value;
}

class Vst3HostValueTest : public Vst3InterfaceTest, public ::testing::WithParamInterface<Row>
{
protected:
    /** The normalised value that the plug-in holds for the title: a parameter's, or the
        current program's. */
    static float heldValue(Vst3ProcessingHost& host, const juce::String& title)
    {
        const auto held = host.held();
        if (title == "Program")
            return float(held.program) / float(ParameterTable::numPrograms - 1);
        for (size_t i = 0; i < held.values.size(); ++i)
            if (title == ParameterTable::parameters[i].name)
                return held.values[i];
        return -1.0f;
    }
};
} // namespace

TEST_P(Vst3HostValueTest, FiniteValuesAreHeldWithinRangeAndOthersIgnored)
{
    const auto& row = GetParam();
    Vst3ProcessingHost host(*plugin);
    // From Soft, so that every held value differs from the value before.
    plugin->controller->setParamNormalized(host.id("Program"), 0.5);
    host.process();
    const auto id = host.id(row.title);
    const auto before = heldValue(host, row.title);

    if (row.throughController)
        plugin->controller->setParamNormalized(id, row.value);
    else
        host.process({{id, row.value}});

    const auto after = heldValue(host, row.title);
    EXPECT_EQ(after, row.held.value_or(before));
    if (row.throughController)
    {
        EXPECT_EQ(plugin->controller->getParamNormalized(id), double(after));
    }
}

INSTANTIATE_TEST_SUITE_P(Values, Vst3HostValueTest, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<Row>& info)
                         {
                             const auto& row = info.param;
                             juce::String value = std::isnan(row.value)   ? "NaN"
                                                  : std::isinf(row.value) ? "Infinity"
                                                                          : juce::String(row.value);
                             if (row.value < 0)
                                 value = "Minus" + value.trimCharactersAtStart("-");
                             return (juce::String(row.throughController ? "Controller"
                                                                        : "Process") +
                                     row.title + value)
                                 .retainCharacters("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstu"
                                                   "vwxyz0123456789")
                                 .toStdString();
                         });
