// De-essing real speech: the voice recordings that alsa-utils installs.

#include "dsp/KwelDeEsser.h"

#include "DeEsserTestSupport.h"
#include "WavReader.h"

#include <gtest/gtest.h>

#include <juce_audio_basics/juce_audio_basics.h>

#include <string>
#include <vector>

namespace
{
/** Energy above about 5 kHz, through JUCE's own high-pass. */
double highBandEnergy(const std::vector<float>& x, double sampleRate)
{
    // The filter is built fresh on each call, so a frame's result never depends on earlier frames.
    // It works on a copy, so x itself is left unfiltered.
    juce::IIRFilter highPass;
    highPass.setCoefficients(juce::IIRCoefficients::makeHighPass(sampleRate, 5000.0));
    auto y = x;
    highPass.processSamples(y.data(), int(y.size()));
    double sum = 0.0;
    // The squares are summed in double, so both a 240-sample frame and a whole recording are
    // summed at full precision.
    for (float v : y)
        sum += double(v) * v;
    return sum;
}

struct FrameStats
{
    double energy;
    double highShare; // share of the frame's energy above about 5 kHz
    double reductionDb;
};

class RecordingTest : public ::testing::TestWithParam<std::string>
{
};

TEST_P(RecordingTest, ReducesSibilantsAndLeavesVowels)
{
    // If the file is missing or in another format, readWav16 returns a recording with rate 0. The
    // rate assertion then stops the test before any processing.
    const auto recording = readWav16("/usr/share/sounds/alsa/" + GetParam());
    ASSERT_EQ(recording.sampleRate, 48000.0) << GetParam();
    ASSERT_GT(recording.samples.size(), 48000u);

    KwelDeEsser deEsser;
    prepareSeeded(deEsser, recording.sampleRate, 1);

    // At 48000 Hz, 240 samples last 5 ms.
    const int frame = 240; // 5 ms
    std::vector<float> output = recording.samples;
    std::vector<FrameStats> frames;

    // Only whole frames are processed. A tail shorter than 240 samples stays in output as it was
    // read.
    for (size_t start = 0; start + size_t(frame) <= output.size(); start += size_t(frame))
    {
        // The frame is copied from the unprocessed recording, so highShare describes the input.
        // reductionDb is read just after this frame was processed.
        const std::vector<float> in(recording.samples.begin() + long(start),
                                    recording.samples.begin() + long(start) + frame);
        deEsser.processChannel(output.data() + start, frame, 0);
        double energy = 0.0;
        for (float v : in)
            energy += double(v) * v;
        // A silent frame gets a share of 0 instead of dividing by zero energy.
        frames.push_back({energy, energy > 0.0 ? highBandEnergy(in, 48000.0) / energy : 0.0,
                          deEsser.channels[0]->gainReductionDb.load()});
    }

    for (float v : output)
        ASSERT_TRUE(std::isfinite(v));

    double loudest = 0.0;
    for (const auto& f : frames)
        loudest = std::max(loudest, f.energy);

    // Loud frames only: sibilants carry most of their energy high, vowels almost none.
    double sibilantSum = 0.0, vowelSum = 0.0, vowelMax = 0.0;
    int sibilants = 0, vowels = 0;
    for (const auto& f : frames)
    {
        // Frames below 1% of the loudest frame's energy, that is 20 dB down, are ignored.
        if (f.energy < loudest * 0.01)
            continue;
        // Frames with a high share between 2% and 50% count as neither sibilant nor vowel.
        if (f.highShare > 0.5)
        {
            sibilantSum += f.reductionDb;
            ++sibilants;
        }
        else if (f.highShare < 0.02)
        {
            vowelSum += f.reductionDb;
            vowelMax = std::max(vowelMax, f.reductionDb);
            ++vowels;
        }
    }

    ASSERT_GT(sibilants, 0);
    ASSERT_GT(vowels, 0);
    EXPECT_GT(sibilantSum / sibilants, 1.5) << sibilants << " sibilant frames";
    EXPECT_LT(vowelSum / vowels, 0.5) << vowels << " vowel frames, largest " << vowelMax;
    // Over the whole file, de-essing must remove at least 20% of the energy above about 5 kHz.
    EXPECT_LT(highBandEnergy(output, 48000.0), highBandEnergy(recording.samples, 48000.0) * 0.8);
}

// Test names drop the extension, so "Front_Center.wav" becomes "Front_Center", because gtest names
// may not contain dots.
INSTANTIATE_TEST_SUITE_P(AlsaVoices, RecordingTest,
                         ::testing::Values("Front_Center.wav", "Rear_Center.wav", "Side_Right.wav",
                                           "Side_Left.wav"),
                         [](const auto& info)
                         { return info.param.substr(0, info.param.find('.')); });
} // namespace
