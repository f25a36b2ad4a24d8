#include "Vst3InterfaceTest.h"

#include <optional>

// Texts that a user types into a host's field for a knob, read by the built VST3 plug-in's
// controller as a host reads them (getParamValueByString) and shown again
// (getParamStringByValue): a number lands within the parameter's range, one beyond it at its
// end, and a text that holds no number leaves the value as it is.

namespace
{
using namespace Steinberg;

struct Row
{
    const char* title;
    const char* typed;
    std::optional<double> value; ///< nullopt: the value the parameter holds
    const char* shown;
};

// Both knobs hold 0.5 before each text is typed: Frequency shows "2.74", Range "10.0".
const Row rows[] = {
    {"Frequency", "5.7", 1.0, "5.68"},
    {"Frequency", "6", 1.0, "5.68"},
    {"Frequency", "20", 1.0, "5.68"},
    {"Frequency", "5.68", 1.0, "5.68"},
    {"Frequency", "5.68 kHz", 1.0, "5.68"},
    {"Frequency", "-3", 0.0, "0.42"},
    {"Frequency", "0.42", 0.0, "0.42"},
    {"Frequency", "0.1", 0.0, "0.42"},
    {"Frequency", "0", 0.0, "0.42"},
    {"Frequency", "inf", 1.0, "5.68"},
    {"Frequency", "1e400", 1.0, "5.68"},
    {"Frequency", "-inf", 0.0, "0.42"},
    {"Frequency", "nan", std::nullopt, "2.74"},
    {"Frequency", "abc", std::nullopt, "2.74"},
    {"Frequency", "", std::nullopt, "2.74"},
    {"Frequency", "kHz", std::nullopt, "2.74"},
    {"Frequency", "-", std::nullopt, "2.74"},
    {"Frequency", ".", std::nullopt, "2.74"},
    {"Range", "25", 1.0, "20.0"},
    {"Range", "20", 1.0, "20.0"},
    {"Range", "20.0 dB", 1.0, "20.0"},
    {"Range", "-5", 0.0, "0.0"},
    {"Range", "0", 0.0, "0.0"},
    {"Range", "inf", 1.0, "20.0"},
    {"Range", "1e400", 1.0, "20.0"},
    {"Range", "-inf", 0.0, "0.0"},
    {"Range", "-1e400", 0.0, "0.0"},
    {"Range", "nan", std::nullopt, "10.0"},
    {"Range", "abc", std::nullopt, "10.0"},
    {"Range", "", std::nullopt, "10.0"},
    {"Range", "kHz", std::nullopt, "10.0"},
    {"Range", "dB", std::nullopt, "10.0"},
};

void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.title << " '" << row.typed << "'";
}

class Vst3TypedValueTest : public Vst3InterfaceTest, public ::testing::WithParamInterface<Row>
{
};

class Vst3TypedTextRoundTripTest : public Vst3InterfaceTest,
                                   public ::testing::WithParamInterface<const char*>
{
};
} // namespace

TEST_P(Vst3TypedValueTest, TypedTextLandsWithinTheRangeOrChangesNothing)
{
    const auto& row = GetParam();
    Vst::ParameterInfo info{};
    ASSERT_TRUE(findParameter(row.title, info));
    ASSERT_EQ(plugin->controller->setParamNormalized(info.id, 0.5), kResultOk);
    const auto held = plugin->controller->getParamNormalized(info.id);

    const auto value = valueForText(info.id, row.typed);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, row.value.value_or(held));
    EXPECT_EQ(textOf(info.id, *value), row.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Vst3TypedValueTest, ::testing::ValuesIn(rows),
    [](const ::testing::TestParamInfo<Row>& info)
    {
        const auto typed = juce::String(info.param.typed)
                               .replace("-", "Minus")
                               .replace(".", "Point")
                               .retainCharacters("abcdefghijklmnopqrstuvwxyz"
                                                 "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                 "0123456789");
        return (info.param.title + ("_" + (typed.isEmpty() ? "Empty" : typed))).toStdString();
    });

TEST_P(Vst3TypedTextRoundTripTest, TheTextShownAtEveryPositionReadsBackToTheSameText)
{
    Vst::ParameterInfo info{};
    ASSERT_TRUE(findParameter(GetParam(), info));

    constexpr int steps = 100000;
    for (int i = 0; i <= steps; ++i)
    {
        const auto position = double(i) / steps;
        const auto shown = textOf(info.id, position);
        const auto value = valueForText(info.id, shown);
        ASSERT_TRUE(value.has_value()) << shown;
        ASSERT_GE(*value, 0.0) << shown;
        ASSERT_LE(*value, 1.0) << shown;
        ASSERT_EQ(textOf(info.id, *value), shown) << "at " << position;
    }

    // The ends read back exactly.
    EXPECT_EQ(valueForText(info.id, textOf(info.id, 0.0)), 0.0);
    EXPECT_EQ(valueForText(info.id, textOf(info.id, 1.0)), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Knobs, Vst3TypedTextRoundTripTest,
                         ::testing::Values("Frequency", "Range"));
