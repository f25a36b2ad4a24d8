/*
 * Tests for the processor's five parameters and for the ParameterText helpers that format and read
 * their texts. Each test gets a fresh Zor551AudioProcessor, so its parameters start at their
 * defaults. The tests reach each parameter in two ways, by index through getParameters() and
 * through the typed pointers in the ParameterSet. They only work together because both lead to the
 * same objects, which one test checks. Several tables set values one row after another, so a NaN
 * row checks that the value set by the row before it is kept.
 */
#include "processor/ParameterText.h"
#include "processor/Zor551AudioProcessor.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

// `set` is a reference into `processor`, so `processor` has to be declared first for it to be
// bound to a built object.
struct ParameterTest : ::testing::Test
{
    Zor551AudioProcessor processor;
    const ParameterSet& set = processor.getParameterSet();
    // There is no bounds check, so valid indices are 0 to 4, the count the first test asserts.
    juce::AudioProcessorParameter& parameter(int index)
    {
        return *processor.getParameters()[index];
    }
    /** Frequency and Range, the two parameters that take typed numbers. */
    std::array<juce::AudioProcessorParameter*, 2> knobs() { return {&parameter(0), &parameter(1)}; }
};

// One row of the expected values for each index: 0x7fffffff steps for the continuous knobs, 2 for
// each switch and 3 for the listen mode.
struct ParameterRow
{
    const char* name;
    const char* label;
    float defaultValue;
    int numSteps;
    const char* defaultText;
};

// The rows are in index order. defaultText is getText at defaultValue: Range's 0.35 shows as 7.0,
// at 20 dB per unit.
const ParameterRow parameterTable[] = {
    {"Frequency", "kHz", 0.5f, 0x7fffffff, "2.74"},
    {"Range", "dB", 0.35f, 0x7fffffff, "7.0"},
    {"HF", "", 0.0f, 2, "Off"},
    {"ListenMode", "", 0.0f, 3, "Out"},
    {"In", "", 1.0f, 2, "In"},
};
} // namespace

TEST_F(ParameterTest, NewProcessorHasTheFiveParametersAtTheirDefaultsInIndexOrder)
{
    ASSERT_EQ(processor.getParameters().size(), 5);
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        const auto& row = parameterTable[i];
        auto& p = parameter(i);
        EXPECT_EQ(p.getParameterIndex(), i);
        // The limit of 512 is high enough for the long name. ListenMode shortens to "Lstn" only
        // under 6 characters.
        EXPECT_EQ(p.getName(512), row.name);
        EXPECT_EQ(p.getLabel(), row.label);
        EXPECT_EQ(p.getDefaultValue(), row.defaultValue);
        EXPECT_EQ(p.getValue(), row.defaultValue);
        EXPECT_EQ(p.getNumSteps(), row.numSteps);
        EXPECT_EQ(p.getText(p.getValue(), 1024), row.defaultText);
        EXPECT_TRUE(p.isAutomatable());
        EXPECT_FALSE(p.isMetaParameter());
        EXPECT_FALSE(p.isOrientationInverted());
    }
}

TEST_F(ParameterTest, SwitchesAndListenModeAreSteppedForHostsWithTheirOwnTextsPerStep)
{
    const struct
    {
        bool discrete;
        bool boolean;
        // Continuous knobs give no step texts. The discrete ones list one text for each step, from
        // 0 to 1.
        juce::StringArray stepTexts;
    } table[] = {
        {false, false, {}},
        {false, false, {}},
        {true, true, {"Off", "On"}},
        {true, false, {"Out", "Detector", "DS"}},
        {true, true, {"Bypass", "In"}},
    };

    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        auto& p = parameter(i);
        EXPECT_EQ(p.isDiscrete(), table[i].discrete);
        EXPECT_EQ(p.isBoolean(), table[i].boolean);
        // JUCE's wrappers label the steps with these: the parameter's texts at 0 ... 1.
        EXPECT_EQ(p.getAllValueStrings(), table[i].stepTexts);
    }
}

TEST_F(ParameterTest, ParameterSetPointsAtTheParameterObjects)
{
    // Each pointer is cast to the base class, so both sides compare addresses of the same object
    // type.
    EXPECT_EQ(static_cast<juce::AudioProcessorParameter*>(set.frequencyParameter), &parameter(0));
    EXPECT_EQ(static_cast<juce::AudioProcessorParameter*>(set.rangeParameter), &parameter(1));
    EXPECT_EQ(static_cast<juce::AudioProcessorParameter*>(set.hfParameter), &parameter(2));
    EXPECT_EQ(static_cast<juce::AudioProcessorParameter*>(set.listenModeParameter), &parameter(3));
    EXPECT_EQ(static_cast<juce::AudioProcessorParameter*>(set.inParameter), &parameter(4));
}

TEST_F(ParameterTest, FrequencyTextShowsHalfTheModelledCutOffAtEveryTablePoint)
{
    // cutoffHz: 1 / (2 pi (R + 1540 ohms) sqrt(12 nF x 6.8 nF)), worked out by hand.
    const struct
    {
        float position;
        double ohms;
        double cutoffHz;
        const char* text;
    } table[] = {{0.0f, 19300, 845.429, "0.42"},  {0.125f, 15400, 1040.068, "0.52"},
                 {0.25f, 8060, 1835.286, "0.92"}, {0.375f, 3070, 3821.854, "1.91"},
                 {0.5f, 1680, 5471.661, "2.74"},  {0.625f, 1100, 6673.768, "3.34"},
                 {0.75f, 630, 8119.239, "4.06"},  {0.875f, 130, 10550.149, "5.28"},
                 {1.0f, 10, 11366.934, "5.68"}};

    // The test works one row by hand. Position 0.5 maps to 1680 ohms, and with 1540 more that is
    // 3220 ohms; sqrt(12 nF × 6.8 nF) is about 9.03 nF. That gives 1 / (2π × 3220 × 9.03e-9) ≈
    // 5471.7 Hz, and half of it is 2.736 kHz, shown as "2.74".
    for (const auto& row : table)
    {
        SCOPED_TRACE(row.position);
        set.frequencyParameter->setValue(row.position);
        // The resistance is compared exactly, so a position on a table point must give that
        // point's resistance. getValue must then recover the position from the resistance.
        EXPECT_EQ(set.frequencyParameter->resistance.load(), row.ohms);
        EXPECT_NEAR(set.frequencyParameter->cutoffHz.load(), row.cutoffHz, 0.01);
        EXPECT_EQ(set.frequencyParameter->getText(row.position, 4), row.text);
        EXPECT_FLOAT_EQ(set.frequencyParameter->getValue(), row.position);
    }
}

TEST_F(ParameterTest, FrequencyDefaultIs1680OhmsNear5470Hz)
{
    set.frequencyParameter->setValue(0.5f);
    EXPECT_EQ(set.frequencyParameter->resistance.load(), 1680.0);
    EXPECT_NEAR(set.frequencyParameter->cutoffHz.load(), 5470.0, 10.0);
}

TEST_F(ParameterTest, FrequencyOutsideTheTableIsHeldAtItsEndsAndNaNIsIgnored)
{
    const struct
    {
        float position;
        double ohms;
        float value;
    } table[] = {{-0.1f, 19300.0, 0.0f},
                 {notANumber, 19300.0, 0.0f},
                 {1.2f, 10.0, 1.0f},
                 {notANumber, 10.0, 1.0f}};

    // The rows run in order. Each NaN row comes right after a clamped row and must keep that row's
    // ends: 19300 ohms and value 0 after -0.1, and 10 ohms and value 1 after 1.2.
    for (const auto& row : table)
    {
        SCOPED_TRACE(row.position);
        set.frequencyParameter->setValue(row.position);
        EXPECT_EQ(set.frequencyParameter->resistance.load(), row.ohms);
        EXPECT_EQ(set.frequencyParameter->cutoffHz.load(),
                  FrequencyParameter::cutoffHzFor(row.ohms));
        EXPECT_EQ(set.frequencyParameter->getValue(), row.value);
    }
}

TEST_F(ParameterTest, FrequencyPositionRoundTripsThroughTheResistance)
{
    // Most of these 101 positions fall between table points, so the mapping back from resistance
    // must also match within 1e-6 between points.
    for (int i = 0; i <= 100; ++i)
    {
        const auto x = static_cast<float>(i) / 100.0f;
        set.frequencyParameter->setValue(x);
        EXPECT_NEAR(set.frequencyParameter->getValue(), x, 1.0e-6f) << x;
    }
}

TEST_F(ParameterTest, FrequencyTextParsesInTheShownUnit)
{
    auto& p = *set.frequencyParameter;
    // "2.74" lies a little above the default's 2.736 kHz, so it reads as 0.501 and not 0.5.
    // Anything above 5.68 clamps to 1, and anything below 0.42 clamps to 0.
    EXPECT_NEAR(p.getValueForText("2.74"), 0.501f, 0.001f);
    EXPECT_EQ(p.getValueForText("2.74 kHz"), p.getValueForText("2.74"));
    EXPECT_EQ(p.getValueForText("  2.74"), p.getValueForText("2.74"));
    EXPECT_NEAR(p.getValueForText("5.679"), 0.999f, 0.001f);
    EXPECT_NEAR(p.getValueForText("4.06"), 0.75f, 0.001f);
    for (const auto* top : {"5.68", "5.6834", "6", "1e30", "inf"})
        EXPECT_EQ(p.getValueForText(top), 1.0f) << top;
    for (const auto* bottom : {"0.42", "0.1", "0", "-0", "-2.74", "-inf"})
        EXPECT_EQ(p.getValueForText(bottom), 0.0f) << bottom;
}

TEST_F(ParameterTest, TextWithoutANumberLeavesAKnobAsItIs)
{
    set.frequencyParameter->setValue(0.3f);
    set.rangeParameter->setValue(0.3f);

    // Every text here holds no number, and "nan" is also rejected. For each, getValueForText
    // returns the knob's current 0.3, not a default.
    for (auto* knob : knobs())
        for (const auto* text : {"", "  ", "kHz", "dB", "abc", "-", ".", "+.", "nan", "-nan"})
            EXPECT_EQ(knob->getValueForText(text), knob->getValue())
                << knob->getName(100) << " '" << text << "'";
}

// The rule behind every typed number: it lands within 0...1, and a larger number never gives
// a lower position.
TEST_F(ParameterTest, TypedNumbersLandInRangeAndInOrder)
{
    for (auto* knob : knobs())
    {
        SCOPED_TRACE(knob->getName(100));
        auto previous = knob->getValueForText("-inf");
        EXPECT_EQ(previous, 0.0f);

        // This covers -30.000 to 30.000 in steps of 0.001, past both knobs' shown ranges (0.42 to
        // 5.68 kHz, 0 to 20 dB). ASSERT stops at the first wrong number, so a fault gives one
        // message and not thousands.
        for (int i = -30000; i <= 30000; ++i)
        {
            const auto number = juce::String(i * 0.001, 3);
            const auto value = knob->getValueForText(number);
            ASSERT_GE(value, 0.0f) << number;
            ASSERT_LE(value, 1.0f) << number;
            ASSERT_GE(value, previous) << number;
            previous = value;
        }

        EXPECT_EQ(knob->getValueForText("inf"), 1.0f);
    }
}

TEST_F(ParameterTest, RangeIsTwentyDecibelsPerUnitClampedToTwenty)
{
    auto& p = *set.rangeParameter;
    // At construction the default is exactly 7.0. After setValue(0.35f) it is 20 × 0.35f, which is
    // slightly less because 0.35f is 0.3499999940… (see general20 below).
    EXPECT_EQ(p.rangeDb.load(), 7.0);
    p.setValue(0.35f);
    EXPECT_EQ(p.rangeDb.load(), 20.0 * static_cast<double>(0.35f));
    EXPECT_LT(p.rangeDb.load(), 7.0);
    EXPECT_EQ(p.getValue(), 0.35f);

    // 2.0 is clamped: rangeDb stops at 20 and getValue reports 1.
    p.setValue(2.0f);
    EXPECT_EQ(p.rangeDb.load(), 20.0);
    EXPECT_EQ(p.getValue(), 1.0f);
}

TEST_F(ParameterTest, RangeTextsAndParsing)
{
    auto& p = *set.rangeParameter;
    const struct
    {
        float value;
        const char* text;
    } texts[] = {{0.35f, "7.0"}, {1.0f, "20.0"}, {0.0f, "0.0"},   {0.45f, "9.0"},
                 {0.3f, "6.0"},  {2.0f, "40.0"}, {-0.01f, "-0.2"}};
    for (const auto& row : texts)
        EXPECT_EQ(p.getText(row.value, 2), row.text) << row.value;

    EXPECT_EQ(p.getValueForText("7"), 0.35f);
    EXPECT_EQ(p.getValueForText("9 dB"), 9.0f * 0.05f);
    EXPECT_EQ(p.getValueForText("20"), 1.0f);
    EXPECT_EQ(p.getValueForText("0"), 0.0f);
    for (const auto* top : {"20.1", "25", "1e30", "1e400", "inf"})
        EXPECT_EQ(p.getValueForText(top), 1.0f) << top;
    for (const auto* bottom : {"-0.1", "-5", "-1e400", "-inf"})
        EXPECT_EQ(p.getValueForText(bottom), 0.0f) << bottom;
}

TEST_F(ParameterTest, SwitchesAreOnFromOneHalfAndKeepTheirStateForNaN)
{
    const struct
    {
        float value;
        bool on;
    } table[] = {{0.0f, false},  {0.49f, false},      {0.5f, true}, {1.0f, true},      {7.0f, true},
                 {-1.0f, false}, {notANumber, false}, {1.0f, true}, {notANumber, true}};

    for (auto* p : {static_cast<SwitchParameter*>(set.hfParameter),
                    static_cast<SwitchParameter*>(set.inParameter)})
        for (const auto& row : table)
        {
            SCOPED_TRACE(row.value);
            p->setValue(row.value);
            EXPECT_EQ(p->on.load(), row.on);
            EXPECT_EQ(p->getValue(), row.on ? 1.0f : 0.0f);
        }

    // A NaN passed to getText reads as off ("Off" or "Bypass") whatever the switch holds.
    EXPECT_EQ(set.hfParameter->getText(notANumber, 8), "Off");
    EXPECT_EQ(set.hfParameter->getText(0.5f, 8), "On");
    EXPECT_EQ(set.inParameter->getText(notANumber, 8), "Bypass");
    EXPECT_EQ(set.inParameter->getText(0.5f, 8), "In");
}

TEST_F(ParameterTest, SwitchTextParsingIsCaseSensitivePrefixes)
{
    const struct
    {
        const char* text;
        float hf;
        float in;
    } table[] = {{"On", 1, 0}, {"On air", 1, 0}, {"on", 0, 0}, {"Off", 0, 0},   {"", 0, 0},
                 {"In", 0, 1}, {"I", 0, 1},      {"in", 0, 0}, {"Bypass", 0, 0}};
    for (const auto& row : table)
    {
        EXPECT_EQ(set.hfParameter->getValueForText(row.text), row.hf) << row.text;
        EXPECT_EQ(set.inParameter->getValueForText(row.text), row.in) << row.text;
    }
}

TEST_F(ParameterTest, ListenModeTruncatesAndHoldsTheClampedValue)
{
    const struct
    {
        float value;
        int mode;
        const char* text;
    } table[] = {{0.0f, 0, "Out"},       {0.24f, 0, "Out"},   {0.25f, 1, "Detector"},
                 {0.74f, 1, "Detector"}, {0.75f, 2, "DS"},    {1.0f, 2, "DS"},
                 {-0.25f, 0, "Out"},     {-1.0f, 0, "Err"},   {1.5f, 2, "Err"},
                 {notANumber, 2, "Out"}, {1.0e30f, 2, "Err"}, {-1.0e30f, 0, "Err"}};

    auto& p = *set.listenModeParameter;
    for (const auto& row : table)
    {
        SCOPED_TRACE(row.value);
        p.setValue(row.value);
        EXPECT_EQ(p.mode.load(), row.mode);
        EXPECT_EQ(p.getText(row.value, 8), row.text);
    }

    // The value is kept as given, not snapped to a step: 0.5 reads back as 0.5.
    p.setValue(0.5f);
    EXPECT_EQ(p.getValue(), 0.5f);
}

TEST_F(ParameterTest, ListenModeShortFormsBelowTheLengthLimits)
{
    auto& p = *set.listenModeParameter;
    EXPECT_EQ(p.getName(5), "Lstn");
    EXPECT_EQ(p.getName(6), "ListenMode");
    EXPECT_EQ(p.getText(0.5f, 7), "Det.");
    EXPECT_EQ(p.getText(0.5f, 8), "Detector");
    EXPECT_EQ(p.getText(2.0f, 100), "Err");

    const struct
    {
        const char* text;
        float value;
    } parsing[] = {{"Out", 0}, {"Off", 0}, {"O", 0}, {"Det.", 0.5f}, {"Detector", 0.5f},
                   {"DS", 1},  {"Err", 1}, {"", 1},  {"out", 1},     {"de", 1}};
    for (const auto& row : parsing)
        EXPECT_EQ(p.getValueForText(row.text), row.value) << row.text;
}

TEST_F(ParameterTest, IndexBasedTextsUseTheLongForms)
{
    // With limits of 512 and 1024, the short forms "Lstn" and "Det." never appear.
    EXPECT_EQ(parameter(3).getName(512), "ListenMode");
    EXPECT_EQ(parameter(3).getText(0.5f, 1024), "Detector");
}

TEST(ParameterTextTest, FixedDecimalsRoundTheMagnitudeHalfUp)
{
    const struct
    {
        double value;
        int places;
        const char* text;
    } table[] = {{0.125, 2, "0.13"},     {-0.125, 2, "-0.13"}, {2.5, 0, "3"},
                 {0.05, 1, "0.1"},       {7.0, 1, "7.0"},      {-0.01, 1, "-0.0"},
                 {123.456, 2, "123.46"}, {0.0, 2, "0.00"},     {-0.0, 1, "0.0"}};
    for (const auto& row : table)
        EXPECT_EQ(ParameterText::fixed(row.value, row.places), row.text) << row.value;
}

TEST(ParameterTextTest, FixedFallsBackToGeneralNotationWhereItCannotBeExact)
{
    // Past the range where fixed decimals are exact, the text is general20's 20 significant
    // digits. 1e25 shows the double's stored value, and 1e19 prints its 20 digits without
    // decimals.
    EXPECT_EQ(ParameterText::fixed(1.0e25, 1), "1.0000000000000000906e+25");
    EXPECT_EQ(ParameterText::fixed(1.0e19, 2), "10000000000000000000");
    EXPECT_EQ(ParameterText::fixed(std::numeric_limits<double>::infinity(), 1), "inf");
    EXPECT_EQ(ParameterText::fixed(std::nan(""), 1), "nan");
}

TEST(ParameterTextTest, TypedNumberIsTheLeadingNumberOrNothing)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        const char* text;
        std::optional<float> number;
    } table[] = {{"2.74", 2.74f},
                 {"  2.74 kHz", 2.74f},
                 {"-3", -3.0f},
                 {"+.5dB", 0.5f},
                 {"1e2", 100.0f},
                 {"7e", 7.0f},
                 {"0", 0.0f},
                 {"-0", -0.0f},
                 {"1e400", inf},
                 {"-1e400", -inf},
                 {"inf", inf},
                 {"-Inf", -inf},
                 {"1e-400", 0.0f},
                 {"", std::nullopt},
                 {" ", std::nullopt},
                 {"kHz", std::nullopt},
                 {"-", std::nullopt},
                 {".", std::nullopt},
                 {"-.e5", std::nullopt},
                 {"nan", std::nullopt},
                 {"-NaN", std::nullopt},
                 {"in", std::nullopt},
                 {"x2", std::nullopt}};
    for (const auto& row : table)
        EXPECT_EQ(ParameterText::typedNumber(row.text), row.number) << "'" << row.text << "'";
}

TEST(ParameterTextTest, GeneralNotationHasTwentySignificantDigitsWithoutTrailingZeros)
{
    EXPECT_EQ(ParameterText::general20(0.0), "0");
    EXPECT_EQ(ParameterText::general20(1.0), "1");
    EXPECT_EQ(ParameterText::general20(0.5), "0.5");
    EXPECT_EQ(ParameterText::general20(0.75), "0.75");
    // Twenty digits show a float's binary value. That is why Range at 0.35f lies just below 7 dB.
    EXPECT_EQ(ParameterText::general20(static_cast<double>(0.35f)), "0.34999999403953552246");
    EXPECT_EQ(ParameterText::general20(static_cast<double>(0.3f)), "0.30000001192092895508");
}
