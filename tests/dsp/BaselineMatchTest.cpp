// processChannels against the earlier routine kept in bench/dsp (whole-block vector passes,
// filters one after another, one channel at a time): on real speech and on a case that reduces all
// the time, at block lengths below, at and above a sub-block, in every listen mode with HF on and
// off, the output and the gain reduction must agree to the last bit after every block.

#include "BaselineDeEsser.h"
#include "DeEsserSignals.h"
#include "DeEsserTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace
{
/** An 8 kHz tone whose level rises slowly through the gate's opening level (-36 dBu at the
    detectors) and falls back below its closing level, over two seconds. */
std::vector<float> toneThroughTheGate()
{
    const int length = 96000;
    auto x = sine(length, 8000.0, 1.0, 48000.0);
    for (int i = 0; i < length; ++i)
    {
        const double t = double(std::min(i, length - i)) / (length / 2); // 0 ... 1 ... 0
        x[size_t(i)] *= float(0.0006 + 0.0010 * t);
    }
    return x;
}

struct BaselineCase
{
    std::string name;
    std::function<std::vector<float>()> signal;
    double sampleRate;
    double rangeDb;
};

void PrintTo(const BaselineCase& c, std::ostream* os)
{
    *os << c.name;
}

class BaselineMatchTest : public ::testing::TestWithParam<BaselineCase>
{
};

/** The signal started a part of the way through it, wrapping at its end. */
std::vector<float> rotated(const std::vector<float>& x, size_t part, size_t parts)
{
    auto y = x;
    std::rotate(y.begin(), y.begin() + long(x.size() * part / parts), y.end());
    return y;
}

// Three channels, each on the signal started at another place: processChannels runs the first
// two side by side and the third alone, and each must give the earlier routine's bits.
TEST_P(BaselineMatchTest, OutputAndGainReductionMatchBitForBit)
{
    constexpr int numChannels = 3;
    const auto& p = GetParam();
    const auto signal = p.signal();
    ASSERT_FALSE(signal.empty());
    std::vector<std::vector<float>> inputs;
    for (size_t ch = 0; ch < numChannels; ++ch)
        inputs.push_back(rotated(signal, ch, numChannels));

    const int length = int(signal.size());
    const int sub = KwelDeEsser::subBlockLength;
    bool reduced = false;

    for (int blockLength : {1, 32, sub - 1, sub, sub + 1, 512, 4096, 3 * sub + 17})
        for (int mode : {0, 1, 2, 3})
            for (bool hfOnly : {false, true})
            {
                KwelDeEsser current, earlier;
                BaselineDeEsser baseline;
                for (auto* d : {&current, &earlier})
                {
                    prepareSeeded(*d, p.sampleRate, numChannels);
                    d->rangeDb = p.rangeDb;
                    d->listenMode = mode;
                    d->hfOnly = hfOnly;
                }

                for (int start = 0; start + blockLength <= length; start += blockLength)
                {
                    std::vector<std::vector<float>> actual, expected;
                    std::vector<float*> pointers;
                    for (const auto& x : inputs)
                    {
                        actual.emplace_back(x.begin() + start, x.begin() + start + blockLength);
                        expected.push_back(actual.back());
                        pointers.push_back(actual.back().data());
                    }

                    current.processChannels(pointers.data(), numChannels, blockLength);

                    for (int ch = 0; ch < numChannels; ++ch)
                    {
                        baseline.processChannel(earlier, expected[size_t(ch)].data(), blockLength,
                                                ch);

                        const double gr = earlier.channels[ch]->gainReductionDb.load();
                        reduced = reduced || gr > 0.0;
                        ASSERT_EQ(0, std::memcmp(actual[size_t(ch)].data(),
                                                 expected[size_t(ch)].data(),
                                                 size_t(blockLength) * sizeof(float)))
                            << "channel " << ch << ", block " << blockLength << ", mode " << mode
                            << ", HF " << hfOnly << ", block starting at " << start;
                        ASSERT_EQ(current.channels[ch]->gainReductionDb.load(), gr)
                            << "channel " << ch << ", block " << blockLength << ", mode " << mode
                            << ", HF " << hfOnly << ", block starting at " << start;
                    }
                }
            }

    EXPECT_TRUE(reduced) << "the input should drive the gain computer";
}

INSTANTIATE_TEST_SUITE_P(
    SpeechAndSibilantNoise, BaselineMatchTest,
    ::testing::Values(BaselineCase{"speech_48000Hz", speechRecording, 48000.0, 7.0},
                      BaselineCase{"tone_through_the_gate", toneThroughTheGate, 48000.0, 20.0},
                      BaselineCase{"noise_44100Hz_range20dB",
                                   [] { return sibilantNoise(44100.0, 44100); }, 44100.0, 20.0},
                      BaselineCase{"noise_48000Hz_range20dB",
                                   [] { return sibilantNoise(48000.0, 48000); }, 48000.0, 20.0},
                      BaselineCase{"noise_96000Hz_range20dB",
                                   [] { return sibilantNoise(96000.0, 96000); }, 96000.0, 20.0}),
    [](const auto& info) { return info.param.name; });
} // namespace
