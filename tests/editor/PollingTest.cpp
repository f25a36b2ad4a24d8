/*
 * Tests how the editor pulls parameter values from the processor into its controls and how it
 * drives the gain-reduction meter. Tests make host-side changes through the fixture, then use
 * showAndRefresh or message pumping to let the editor catch up before reading buttons, LEDs and
 * knobs. Index 0 is frequency, 1 range, 2 HF, 3 listen mode and 4 In.
 */
#include "EditorFixture.h"

#include <cmath>
#include <limits>

namespace
{
class PollingTest : public EditorFixture
{
protected:
    // Besides counting, fails the test when a lit LED follows an unlit one. Each lit LED must sit
    // at the index equal to the count before it.
    int numLitMeterLeds()
    {
        int lit = 0;

        for (size_t k = 0; k < ui.meterLeds.size(); ++k)
        {
            if (isLit(*ui.meterLeds[k]))
            {
                EXPECT_EQ(static_cast<int>(k), lit) << "the meter lights from the top down";
                ++lit;
            }
        }

        return lit;
    }

    /** Runs loud white noise through the processor until it reduces some gain. */
    void processNoise()
    {
        // Stereo at 48 kHz in 512-sample blocks. The seeded generator makes the noise, and so the
        // reduction reached, the same on every run. 50 blocks come to 25,600 samples, about half a
        // second.
        processor.setPlayConfigDetails(2, 2, 48000.0, 512);
        processor.prepareToPlay(48000.0, 512);
        juce::AudioBuffer<float> buffer(2, 512);
        juce::MidiBuffer midi;
        juce::Random random(551);

        for (int block = 0; block < 50; ++block)
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample(channel, i, random.nextFloat() - 0.5f);

            processor.processBlock(buffer, midi);
        }
    }
};

TEST_F(PollingTest, TheControlsFollowTheParametersTheHostSets)
{
    setFromHost(0, 0.25f);
    setFromHost(1, 0.8f);
    setFromHost(2, 1.0f);
    setFromHost(4, 0.0f);
    showAndRefresh();

    EXPECT_FALSE(ui.inButton->getToggleState());
    EXPECT_FALSE(isLit(*ui.inLed));
    EXPECT_TRUE(ui.hfButton->getToggleState());
    EXPECT_TRUE(isLit(*ui.hfLed));
    // The knob holds the parameter's normalised value itself, not a value mapped to another range.
    EXPECT_EQ(ui.frequencyKnob->getValue(),
              processor.getParameters()[ParameterTable::frequency]->getValue());
    EXPECT_NEAR(ui.frequencyKnob->getValue(), 0.25, 1e-6);
    EXPECT_EQ(ui.rangeKnob->getValue(),
              static_cast<double>(processor.getParameters()[ParameterTable::range]->getValue()));
    EXPECT_NEAR(ui.rangeKnob->getValue(), 0.8, 1e-6);
}

struct ListenCase
{
    float value;
    int litIndex;
};

std::ostream& operator<<(std::ostream& out, const ListenCase& c)
{
    return out << "value " << c.value << " lights " << c.litIndex;
}

class ListenModeDisplay : public PollingTest, public ::testing::WithParamInterface<ListenCase>
{
};

TEST_P(ListenModeDisplay, LightsTheLedAndPressesTheButtonOfTheMode)
{
    setFromHost(3, GetParam().value);
    showAndRefresh();

    for (size_t k = 0; k < 3; ++k)
    {
        // Only the button and LED of the selected mode are on.
        const bool selected = static_cast<int>(k) == GetParam().litIndex;
        EXPECT_EQ(ui.listenButtons[k]->getToggleState(), selected) << k;
        EXPECT_EQ(isLit(*ui.listenLeds[k]), selected) << k;
    }
}

// Values outside 0...1 are held at its ends.
INSTANTIATE_TEST_SUITE_P(ModesInAndOutsideTheRange, ListenModeDisplay,
                         ::testing::Values(ListenCase{0.0f, 0}, ListenCase{0.5f, 1},
                                           ListenCase{1.0f, 2}, ListenCase{1.5f, 2},
                                           ListenCase{-1.0f, 0}));

struct MeterCase
{
    double gainReductionDb;
    int litLeds;
};

std::ostream& operator<<(std::ostream& out, const MeterCase& c)
{
    return out << c.gainReductionDb << " dB lights " << c.litLeds;
}

class MeterThresholds : public PollingTest, public ::testing::WithParamInterface<MeterCase>
{
};

// A row lights only when the reduction is strictly above its threshold.
TEST_P(MeterThresholds, LightsEveryRowWhoseThresholdTheReductionExceeds)
{
    ui.showGainReduction(GetParam().gainReductionDb);
    EXPECT_EQ(numLitMeterLeds(), GetParam().litLeds);

    ui.showGainReduction(0.0);
    EXPECT_EQ(numLitMeterLeds(), 0) << "and darkens them again";
}

// 1.0 lights nothing while 1.0001 lights one, and 2.0 still lights one while 2.5 lights two, so
// equality never lights a row. Negative values and NaN light nothing, and infinity lights all ten.
INSTANTIATE_TEST_SUITE_P(Table, MeterThresholds,
                         ::testing::Values(MeterCase{1.0, 0}, MeterCase{1.0001, 1},
                                           MeterCase{2.0, 1}, MeterCase{2.5, 2}, MeterCase{4.0, 3},
                                           MeterCase{4.5, 4}, MeterCase{6.5, 5}, MeterCase{8.5, 6},
                                           MeterCase{11.0, 7}, MeterCase{12.5, 8},
                                           MeterCase{20.0, 9}, MeterCase{25.0, 10},
                                           MeterCase{-3.0, 0},
                                           MeterCase{std::numeric_limits<double>::quiet_NaN(), 0},
                                           MeterCase{std::numeric_limits<double>::infinity(), 10}));

TEST_F(PollingTest, TheMeterFollowsTheProcessorsGainReductionAndGoesDarkWithInOff)
{
    processNoise();
    // By the table, a reduction of 1 dB or less lights nothing, so this check makes sure the meter
    // has something to show.
    const auto reduction = processor.getGainReductionDb();
    ASSERT_GT(reduction, 1.0) << "the noise is loud enough to be de-essed";

    int expected = 0;

    // Follows the meter's rule: count the thresholds the reduction exceeds, stopping at the first
    // one it does not exceed or after ten.
    while (expected < 10 && reduction > ZOR551UI::meterThresholdsDb[static_cast<size_t>(expected)])
        ++expected;

    showAndRefresh();
    EXPECT_EQ(numLitMeterLeds(), expected);

    // Switching In off must darken the meter even though the processor's reduction is unchanged.
    // The wait polls until the first LED's alpha reaches 0.
    setFromHost(4, 0.0f);
    EXPECT_TRUE(pumpUntil([&] { return ui.meterLeds[0]->getAlpha() == 0.0f; }));
    EXPECT_EQ(numLitMeterLeds(), 0);
}

TEST_F(PollingTest, HidingFreezesTheControlsAndShowingResumesThem)
{
    showAndRefresh();
    ui.setVisible(false);

    setFromHost(4, 0.0f);
    setFromHost(0, 0.9f);
    ui.showGainReduction(30.0);
    pumpMessages(200);

    // Polling is paused, so In stays on and the knob still reads 0.5. The direct showGainReduction
    // call still lit all ten LEDs.
    EXPECT_TRUE(ui.inButton->getToggleState());
    EXPECT_EQ(ui.frequencyKnob->getValue(), 0.5);
    EXPECT_EQ(numLitMeterLeds(), 10);

    ui.setVisible(true);
    // Once the editor is shown again, polling resumes. In turns off, and that darkens the meter
    // despite the earlier 30 dB.
    EXPECT_TRUE(pumpUntil([&] { return !ui.inButton->getToggleState(); }));
    EXPECT_TRUE(pumpUntil([&] { return ui.meterLeds[9]->getAlpha() == 0.0f; }));

    EXPECT_FALSE(ui.inButton->getToggleState());
    EXPECT_NEAR(ui.frequencyKnob->getValue(), 0.9, 1e-6);
    EXPECT_EQ(numLitMeterLeds(), 0);
}

// Only the editor's own timer ids refresh anything. These calls leave the host's In-off and HF-on
// changes unapplied and the ten LEDs lit.
TEST_F(PollingTest, OtherTimerIdsDoNothing)
{
    setFromHost(4, 0.0f);
    setFromHost(2, 1.0f);
    ui.showGainReduction(30.0);

    for (const int id : {1, 3, 4, 6, -1})
        ui.timerCallback(id);

    EXPECT_FALSE(ui.hfButton->getToggleState());
    EXPECT_TRUE(isLit(*ui.inLed));
    EXPECT_EQ(numLitMeterLeds(), 10);
}
} // namespace
