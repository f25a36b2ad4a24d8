// Values that hosts may pass beyond what the plug-in works with: normalised values outside
// 0...1 or not finite, and sample rates of every kind. A parameter holds a finite value
// clamped to 0...1 and keeps its value for NaN and the infinities, so its own saved state
// always restores it; the meter and the audio stay finite.

#include "ProcessorTestSignals.h"
#include "processor/NormalisedValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>

namespace
{
constexpr float infinity = std::numeric_limits<float>::infinity();

struct ValueCase
{
    const char* name;
    float value;
    std::optional<float> sameAs; // the value in 0...1 that it acts as; none: ignored
};

void PrintTo(const ValueCase& c, std::ostream* os)
{
    *os << c.name;
}

const ValueCase valueCases[] = {
    {"two", 2.0f, 1.0f},
    {"minus_one", -1.0f, 0.0f},
    {"huge", 1.0e30f, 1.0f},
    {"plus_infinity", infinity, std::nullopt},
    {"minus_infinity", -infinity, std::nullopt},
    {"NaN", std::numeric_limits<float>::quiet_NaN(), std::nullopt},
    {"one_half", 0.5f, 0.5f},
};

/** The ways a value reaches a parameter: the parameter object itself, the processor's
    index-based call that programs and older wrappers use, and the call that JUCE's LV2
    wrapper makes for a host's patch:Set. */
enum class Path
{
    setValue,
    setParameter,
    setValueNotifyingHost
};

void PrintTo(Path path, std::ostream* os)
{
    *os << (path == Path::setValue       ? "setValue"
            : path == Path::setParameter ? "setParameter"
                                         : "setValueNotifyingHost");
}

void setThrough(Path path, Zor551AudioProcessor& processor, int index, float value)
{
    auto& parameter = *processor.getParameters()[index];
    if (path == Path::setValue)
        parameter.setValue(value);
    else if (path == Path::setParameter)
        processor.setParameter(index, value);
    else
        parameter.setValueNotifyingHost(value);
}

float valueOf(Zor551AudioProcessor& processor, int index)
{
    return processor.getParameters()[index]->getValue();
}

// Parameter index, value, path.
class OutOfRangeValueTest : public ::testing::TestWithParam<std::tuple<int, ValueCase, Path>>
{
};

TEST_P(OutOfRangeValueTest, IsClampedOrIgnoredAndRestoredFromTheState)
{
    const auto [index, valueCase, path] = GetParam();

    // Away from the defaults, so that a value taken as 0, 1 or the default shows.
    Zor551AudioProcessor processor;
    processor.getParameters()[index]->setValue(0.75f);
    const auto before = valueOf(processor, index);

    setThrough(path, processor, index, valueCase.value);

    Zor551AudioProcessor reference;
    reference.getParameters()[index]->setValue(valueCase.sameAs.value_or(0.75f));
    const auto held = valueOf(processor, index);
    EXPECT_EQ(held, valueOf(reference, index));
    if (!valueCase.sameAs)
    {
        EXPECT_EQ(held, before);
    }

    // What the de-esser receives stays within the parameters' ranges.
    processor.prepareToPlay(48000.0, 512);
    const auto& deEsser = processor.getDeEsser();
    EXPECT_GE(deEsser.rangeDb.load(), 0.0);
    EXPECT_LE(deEsser.rangeDb.load(), 20.0);
    EXPECT_GE(deEsser.listenMode.load(), 0);
    EXPECT_LE(deEsser.listenMode.load(), 2);

    // The saved state brings every value back.
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    Zor551AudioProcessor reopened;
    reopened.setStateInformation(state.getData(), int(state.getSize()));
    for (int i = 0; i < ParameterTable::numParameters; ++i)
        EXPECT_EQ(valueOf(reopened, i), valueOf(processor, i)) << "parameter " << i;
}

INSTANTIATE_TEST_SUITE_P(EveryParameter, OutOfRangeValueTest,
                         ::testing::Combine(::testing::Range(0, ParameterTable::numParameters),
                                            ::testing::ValuesIn(valueCases),
                                            ::testing::Values(Path::setValue, Path::setParameter,
                                                              Path::setValueNotifyingHost)));

class MeterTest : public ::testing::TestWithParam<ValueCase>
{
};

TEST_P(MeterTest, StaysFiniteAndReadsAsTheRangeItActsAs)
{
    // The reference has the range that the value acts as: the value's clamp, or the default.
    Zor551AudioProcessor processor, reference;
    processor.setParameter(ParameterTable::range, GetParam().value);
    reference.setParameter(
        ParameterTable::range,
        GetParam().sameAs.value_or(reference.getParameters()[ParameterTable::range]->getValue()));

    for (const float amplitude : {1.0f, 1.0e6f})
    {
        for (auto* p : {&processor, &reference})
        {
            p->prepareToPlay(48000.0, 512);
            auto noise = makeNoise(2, 512, amplitude);
            for (int block = 0; block < 20; ++block)
            {
                processInBlocks(*p, noise, 512);
                ASSERT_TRUE(std::isfinite(p->getGainReductionDb())) << "block " << block;
            }
        }

        EXPECT_NEAR(processor.getGainReductionDb(), reference.getGainReductionDb(), 1.0e-3)
            << "amplitude " << amplitude;
    }
}

INSTANTIATE_TEST_SUITE_P(RangeValues, MeterTest, ::testing::ValuesIn(valueCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A rate passed to a new processor, and to one prepared at 48 kHz before.
class AnySampleRateTest : public ::testing::TestWithParam<std::tuple<double, bool>>
{
};

TEST_P(AnySampleRateTest, GivesFiniteOutputAndMeter)
{
    const auto [rate, preparedBefore] = GetParam();
    Zor551AudioProcessor processor;
    if (preparedBefore)
        processor.prepareToPlay(48000.0, 512);
    processor.prepareToPlay(rate, 512);

    auto noise = makeNoise(2, 24000, 1.0f);
    processInBlocks(processor, noise, 512);

    EXPECT_TRUE(allSamplesFiniteAndNormal(noise));
    EXPECT_TRUE(std::isfinite(processor.getGainReductionDb()));
}

INSTANTIATE_TEST_SUITE_P(
    FromTheSmallestToTheLargest, AnySampleRateTest,
    ::testing::Combine(::testing::Values(std::numeric_limits<double>::denorm_min(), 1.0e-300, 0.5,
                                         1.0, 8000.0, 48000.0, 768000.0, 1.0e7, 1.0e9, 1.0e300,
                                         std::numeric_limits<double>::max(), 0.0, -48000.0,
                                         std::numeric_limits<double>::quiet_NaN(),
                                         std::numeric_limits<double>::infinity(),
                                         -std::numeric_limits<double>::infinity()),
                       ::testing::Bool()));
} // namespace

struct HostDoubleCase
{
    const char* name;
    double value;
    std::optional<float> held; // none: ignored
};

void PrintTo(const HostDoubleCase& c, std::ostream* os)
{
    *os << c.name;
}

class HostDoubleValueTest : public ::testing::TestWithParam<HostDoubleCase>
{
};

// Hosts that hand over doubles (VST3, LV2 Double atoms) may pass values that a float cannot
// hold: a finite one is held at the end of the range all the same, only NaN and the
// infinities are ignored, and values in range narrow to the nearest float.
TEST_P(HostDoubleValueTest, IsHeldBeforeItIsNarrowed)
{
    const auto& c = GetParam();
    EXPECT_EQ(NormalisedValue::heldFromHost(c.value), c.held);
}

INSTANTIATE_TEST_SUITE_P(
    Values, HostDoubleValueTest,
    ::testing::Values(
        HostDoubleCase{"above_float_max", 1.0e300, 1.0f},
        HostDoubleCase{"below_minus_float_max", -1.0e300, 0.0f},
        HostDoubleCase{"largest_double", std::numeric_limits<double>::max(), 1.0f},
        HostDoubleCase{"just_above_one", 1.0000000001, 1.0f},
        HostDoubleCase{"tiny_negative", -1.0e-300, 0.0f}, HostDoubleCase{"three_tenths", 0.3, 0.3f},
        HostDoubleCase{"plus_infinity", std::numeric_limits<double>::infinity(), std::nullopt},
        HostDoubleCase{"minus_infinity", -std::numeric_limits<double>::infinity(), std::nullopt},
        HostDoubleCase{"NaN", std::numeric_limits<double>::quiet_NaN(), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });
