// Real speech at the common sample rates, low ones included, over the Frequency knob's travel.

#include "ProcessorTestSignals.h"
#include "dsp/LowPassDesign.h"
#include "dsp/SallenKeyModel.h"
#include "processor/FrequencyParameter.h"
#include "processor/ListenModeParameter.h"
#include "processor/RangeParameter.h"
#include "processor/SwitchParameter.h"

#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace
{
/** Front_Center.wav (48 kHz) brought to the given rate by JUCE's resampler, which low-passes
    before it decimates; the same voice on both channels. */
juce::AudioBuffer<float> speechAt(double rate)
{
    // Resampled speech is kept per rate for the whole run, so each rate is read and resampled once
    // and its four knob cases share it; each call returns a copy, so a test may change its own
    // buffer.
    static std::map<double, juce::AudioBuffer<float>> cache;
    if (const auto found = cache.find(rate); found != cache.end())
        return found->second;

    // createReaderFor deletes the stream if opening fails, and the reader owns it otherwise; a
    // missing or unreadable file gives an empty buffer, which the sample-count assertion in SetUp
    // then reports.
    juce::WavAudioFormat wav;
    const std::unique_ptr<juce::AudioFormatReader> reader(wav.createReaderFor(
        new juce::FileInputStream(juce::File("/usr/share/sounds/alsa/Front_Center.wav")), true));
    if (reader == nullptr)
        return {};

    // Only the file's first channel is read, into the single channel of original.
    const auto length = static_cast<int>(reader->lengthInSamples);
    juce::AudioBuffer<float> original(1, length);
    reader->read(&original, 0, length, 0, true, false);

    // Input samples consumed per output sample: a 48000 Hz file brought to 8000 Hz gives 6, and
    // brought to 44100 Hz gives about 1.088.
    const double ratio = reader->sampleRate / rate;
    // The source refers to original without copying it, so original must outlive memory and
    // resampler, as it does within this function.
    juce::MemoryAudioSource memory(original, false);
    juce::ResamplingAudioSource resampler(&memory, false, 1);
    resampler.setResamplingRatio(ratio);
    resampler.prepareToPlay(512, rate);

    // The output holds length / ratio less 64 samples, so the resampler is not asked for output
    // right up to the input's end; a 48000-sample input at ratio 6 gives 8000 - 64 = 7936 samples.
    juce::AudioBuffer<float> speech(2, static_cast<int>(length / ratio) - 64);
    resampler.getNextAudioBlock(juce::AudioSourceChannelInfo(speech));
    // The resampler was built for one channel, so channel 1 is overwritten with channel 0 to carry
    // the same voice.
    speech.copyFrom(1, 0, speech, 0, 0, speech.getNumSamples());
    return cache[rate] = speech;
}

// Only channel 0 is measured; in the input both channels hold the same samples.
double rmsOf(const juce::AudioBuffer<float>& buffer)
{
    return static_cast<double>(buffer.getRMSLevel(0, 0, buffer.getNumSamples()));
}

bool allFinite(const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (!std::isfinite(buffer.getSample(channel, i)))
                return false;
    return true;
}

// Amplitude ratio in dB: 0.5 gives about -6.02 and 1 gives 0; a silent output gives minus
// infinity, which fails any EXPECT_NEAR.
double decibels(double ratio)
{
    return 20.0 * std::log10(ratio);
}

using RateAndKnob = std::tuple<double, float>;

class SampleRateSpeechTest : public ::testing::TestWithParam<RateAndKnob>
{
protected:
    void SetUp() override
    {
        std::tie(rate, knob) = GetParam();
        input = speechAt(rate);
        // More samples than the rate means more than one second of speech; this also stops every
        // test at once if the file could not be read.
        ASSERT_GT(input.getNumSamples(), static_cast<int>(rate));
        set.frequencyParameter->setValue(knob);
    }

    /** The speech through the processor with the given Range, HF and ListenMode values; the
        meter's highest reading goes to maxReductionDb. */
    juce::AudioBuffer<float> render(float range, float hf, float listenMode)
    {
        set.rangeParameter->setValue(range);
        set.hfParameter->setValue(hf);
        set.listenModeParameter->setValue(listenMode);
        processor.prepareToPlay(rate, 512);

        // The processor works in place on a copy, so input stays as it was for the level
        // comparisons.
        auto buffer = input;
        juce::MidiBuffer midi;
        // Reset so the reading is this render's own; a render whose meter never rises reads 0.
        maxReductionDb = 0.0;
        // Blocks of 512 samples with a shorter last one: 7936 samples give 15 full blocks and one
        // of 256.
        for (int start = 0; start < buffer.getNumSamples(); start += 512)
        {
            const auto length = std::min(512, buffer.getNumSamples() - start);
            // Refers to both channels of buffer from start onwards without copying, so
            // processBlock writes straight into buffer.
            juce::AudioBuffer<float> block(buffer.getArrayOfWritePointers(), 2, start, length);
            processor.processBlock(block, midi);
            maxReductionDb = std::max(maxReductionDb, processor.getGainReductionDb());
        }
        return buffer;
    }

    Zor551AudioProcessor processor;
    // Declared after processor, which it refers to: members are built in declaration order, so
    // processor exists when this reference is taken.
    const ParameterSet& set = processor.getParameterSet();
    double rate = 0.0;
    float knob = 0.0f;
    juce::AudioBuffer<float> input;
    double maxReductionDb = 0.0;
};

TEST_P(SampleRateSpeechTest, OutputKeepsTheVoiceAtItsLevelLessTheReduction)
{
    // Range 0 dB: the high band never exceeds the whole input, so nothing is reduced and the
    // voice keeps its level. Range 7 dB: the reduction is the high band's excess over the
    // input level minus 7 dB, a few dB at most for this voice.
    const struct
    {
        // range is the normalised Range value, which times 20 is dB, as the trace shows (0.35 is 7
        // dB); an hf above 0.5 turns HF on.
        float range, hf;
        double highestReductionDb, levelToleranceDb;
    } settings[] = {{0.0f, 0.0f, 0.0, 1.0},
                    {0.0f, 1.0f, 0.0, 1.0},
                    {0.35f, 0.0f, 12.0, 3.0},
                    {0.35f, 1.0f, 12.0, 3.0}};

    for (const auto& setting : settings)
    {
        SCOPED_TRACE(juce::String(setting.range * 20.0f) + " dB, " +
                     (setting.hf > 0.5f ? "HF only" : "full band"));
        const auto output = render(setting.range, setting.hf, 0.0f);
        ASSERT_TRUE(allFinite(output));
        EXPECT_LE(maxReductionDb, setting.highestReductionDb);
        // The overall level change in dB, measured on channel 0, must lie within the row's
        // tolerance of no change.
        EXPECT_NEAR(decibels(rmsOf(output) / rmsOf(input)), 0.0, setting.levelToleranceDb);
    }
}

TEST_P(SampleRateSpeechTest, DetectorBandIsFiniteAndNoLouderThanTheVoice)
{
    const auto output = render(0.35f, 0.0f, 0.5f);
    ASSERT_TRUE(allFinite(output));
    // The channel-0 RMS must fall below the voice's, and the next check lets the peak over both
    // channels reach at most twice the input's peak.
    EXPECT_LT(rmsOf(output), rmsOf(input));
    EXPECT_LE(output.getMagnitude(0, output.getNumSamples()),
              2.0f * input.getMagnitude(0, input.getNumSamples()));
}

TEST_P(SampleRateSpeechTest, SplitIsTheCircuitsOwnBelowFortyPercentOfTheRateAndHeldThere)
{
    processor.prepareToPlay(rate, 512);
    // The same resistor for both positions, from the resistance the knob set in SetUp; q and
    // circuitHz are what SallenKeyModel gives for that pair.
    const double r = SallenKeyModel::resistorFor(set.frequencyParameter->resistance.load());
    const double q = SallenKeyModel::qualityFactor(r, r);
    const double circuitHz = SallenKeyModel::cutoffHz(r, r);
    const auto expected = designLowPass(rate, q, circuitHz);

    for (auto* channel : processor.getDeEsser().channels)
    {
        const auto actual = channel->splitFilter.getCoefficients();
        // Below 40 % of the rate the coefficients must match the design bit for bit; at 8000 Hz
        // that limit is 3200 Hz.
        if (circuitHz < 0.4 * rate)
        {
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(actual.coefficients[i], expected.coefficients[i]) << i;
        }
        else
        {
            // Held at 40 % of the rate: the response there is the circuit's Q, as at a cut-off.
            const double w = juce::MathConstants<double>::twoPi * 0.4;
            // z1 is e^(-jw) and z2 is e^(-2jw), the one- and two-sample delays at 0.4 cycles per
            // sample, whatever the rate.
            const std::complex<double> z1 = std::polar(1.0, -w), z2 = z1 * z1;
            const auto* k = actual.coefficients;
            // The biquad's response with coefficients b0, b1, b2, a1 and a2 and a0 taken as 1; a
            // second-order low-pass has a gain equal to its Q at its cut-off.
            const auto response = (double(k[0]) + double(k[1]) * z1 + double(k[2]) * z2) /
                                  (1.0 + double(k[3]) * z1 + double(k[4]) * z2);
            EXPECT_NEAR(std::abs(response), q, 0.01);
        }
    }
}

std::string caseName(const ::testing::TestParamInfo<RateAndKnob>& info)
{
    const auto hz = static_cast<int>(std::get<0>(info.param));
    // Rounded rather than truncated, so 0.95f times 100, which need not be exactly 95, still names
    // 95: (11025, 0.95) gives 11025Hz_knob95.
    const auto knobPercent = static_cast<int>(std::lround(std::get<1>(info.param) * 100.0f));
    return std::to_string(hz) + "Hz_knob" + std::to_string(knobPercent);
}

// Five rates times four knob positions give 20 instances, each running the three tests above.
INSTANTIATE_TEST_SUITE_P(RatesAndKnobs, SampleRateSpeechTest,
                         ::testing::Combine(::testing::Values(8000.0, 11025.0, 16000.0, 22050.0,
                                                              44100.0),
                                            ::testing::Values(0.0f, 0.5f, 0.95f, 1.0f)),
                         caseName);
} // namespace
