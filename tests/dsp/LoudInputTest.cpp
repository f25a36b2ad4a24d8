// Input above full scale, as floating-point hosts pass it. The saturation's powers take their
// input held at a bound that full-scale signals stay within: those keep the bits of the
// unbounded polynomial (the earlier routine's, kept in bench/dsp), louder steady signals come
// out at most 1 dB above their peak instead of growing with its seventh power, and every
// finite input gives finite output and a finite gain reduction.

#include "BaselineDeEsser.h"
#include "DeEsserSignals.h"
#include "DeEsserTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockLength = 512;

/** Three channels: the signal, its negation (the polynomial is not symmetric) and the signal
    again, so that processChannels runs a pair side by side and one channel alone. */
std::vector<std::vector<float>> threeChannels(const std::vector<float>& x)
{
    auto negated = x;
    for (auto& v : negated)
        v = -v;
    return {x, negated, x};
}

/** Runs the channels through processChannels in blocks; calls check after every block. */
void processInPlace(
    KwelDeEsser& deEsser, std::vector<std::vector<float>>& channels,
    const std::function<void()>& check = [] {})
{
    const auto length = channels[0].size();
    for (size_t start = 0; start < length; start += blockLength)
    {
        const int n = int(std::min(size_t(blockLength), length - start));
        std::vector<float*> pointers;
        for (auto& x : channels)
            pointers.push_back(x.data() + start);
        deEsser.processChannels(pointers.data(), int(pointers.size()), n);
        check();
    }
}

float peakOf(const std::vector<std::vector<float>>& channels)
{
    float peak = 0.0f;
    for (const auto& x : channels)
        for (float v : x)
            peak = std::max(peak, std::abs(v));
    return peak;
}

/** Uniform noise whose samples reach +-peak. */
std::vector<float> noise(int length, float peak)
{
    std::vector<float> x(static_cast<size_t>(length));
    std::uint32_t state = 7;
    for (auto& v : x)
    {
        state = state * 1664525u + 1013904223u;
        v = float(double(state >> 8) / 8388607.5 - 1.0) * peak;
    }
    x[10] = peak;
    x[20] = -peak;
    return x;
}

// Steady sines: peak, frequency, HF only. 7.5 kHz lies where the default split's high band
// rises above the input, so with HF on it drives the saturation hardest.
class LoudSineTest : public ::testing::TestWithParam<std::tuple<double, double, bool>>
{
};

TEST_P(LoudSineTest, ComesOutAtMostOneDecibelAboveItsPeak)
{
    const auto [peak, frequency, hfOnly] = GetParam();
    KwelDeEsser deEsser;
    prepareSeeded(deEsser, rate, 3);
    deEsser.hfOnly = hfOnly;

    auto channels = threeChannels(sine(24000, frequency, peak, rate));
    processInPlace(deEsser, channels);

    const double outputPeak = peakOf(channels);
    EXPECT_TRUE(std::isfinite(outputPeak));
    EXPECT_LE(20.0 * std::log10(outputPeak / peak), 1.0) << "output peak " << outputPeak;
}

INSTANTIATE_TEST_SUITE_P(UpToFortyDecibelsAboveFullScale, LoudSineTest,
                         ::testing::Combine(::testing::Values(1.0, 2.0, 4.0, 8.0, 100.0),
                                            ::testing::Values(1000.0, 7500.0), ::testing::Bool()));

// Noise peaks from +100 dBFS to the largest float, in every listen mode with HF off and on.
class HugeNoiseTest : public ::testing::TestWithParam<std::tuple<float, int, bool>>
{
};

TEST_P(HugeNoiseTest, GivesFiniteOutputAndGainReduction)
{
    const auto [peak, mode, hfOnly] = GetParam();
    KwelDeEsser deEsser;
    prepareSeeded(deEsser, rate, 3);
    deEsser.listenMode = mode;
    deEsser.hfOnly = hfOnly;

    auto channels = threeChannels(noise(24000, peak));
    processInPlace(deEsser, channels,
                   [&]
                   {
                       for (const auto* channel : deEsser.channels)
                           ASSERT_TRUE(std::isfinite(channel->gainReductionDb.load()));
                   });

    for (size_t c = 0; c < channels.size(); ++c)
        for (size_t i = 0; i < channels[c].size(); ++i)
            ASSERT_TRUE(std::isfinite(channels[c][i])) << "channel " << c << ", sample " << i;
}

INSTANTIATE_TEST_SUITE_P(UpToTheLargestFloat, HugeNoiseTest,
                         ::testing::Combine(::testing::Values(1.0e5f, 1.0e6f, 1.0e30f,
                                                              std::numeric_limits<float>::max()),
                                            ::testing::Values(0, 1, 2), ::testing::Bool()));

struct FullScaleCase
{
    std::string name;
    std::function<std::vector<float>()> signal;
    bool hfOnly;
};

void PrintTo(const FullScaleCase& c, std::ostream* os)
{
    *os << c.name;
}

/** A 100 Hz square wave between -1 and 1: with HF off its flat parts drive the saturation to
    the largest input that a full-scale signal gives it. */
std::vector<float> fullScaleSquare()
{
    std::vector<float> x(24000);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = (i / 240) % 2 == 0 ? 1.0f : -1.0f;
    return x;
}

/** The voice recording scaled so that its loudest sample is at full scale. */
std::vector<float> speechAtFullScale()
{
    auto x = speechRecording();
    float peak = 0.0f;
    for (float v : x)
        peak = std::max(peak, std::abs(v));
    for (auto& v : x)
        v /= peak;
    return x;
}

class FullScaleTest : public ::testing::TestWithParam<FullScaleCase>
{
};

TEST_P(FullScaleTest, KeepsTheUnboundedPolynomialsBits)
{
    const auto& p = GetParam();
    const auto signal = p.signal();
    ASSERT_FALSE(signal.empty());

    KwelDeEsser current, earlier;
    BaselineDeEsser baseline;
    for (auto* d : {&current, &earlier})
    {
        prepareSeeded(*d, rate, 3);
        d->hfOnly = p.hfOnly;
    }

    auto actual = threeChannels(signal);
    auto expected = actual;
    processInPlace(current, actual);

    for (size_t c = 0; c < expected.size(); ++c)
        for (size_t start = 0; start < signal.size(); start += blockLength)
            baseline.processChannel(earlier, expected[c].data() + start,
                                    int(std::min(size_t(blockLength), signal.size() - start)),
                                    int(c));

    for (size_t c = 0; c < expected.size(); ++c)
        EXPECT_EQ(0,
                  std::memcmp(actual[c].data(), expected[c].data(), signal.size() * sizeof(float)))
            << "channel " << c;
}

INSTANTIATE_TEST_SUITE_P(
    FullScaleSignals, FullScaleTest,
    ::testing::Values(
        FullScaleCase{"noise", [] { return noise(48000, 1.0f); }, false},
        FullScaleCase{"square_100Hz", fullScaleSquare, false},
        FullScaleCase{"sine_1kHz", [] { return sine(24000, 1000.0, 1.0, rate); }, false},
        FullScaleCase{"sine_1kHz_hfOn", [] { return sine(24000, 1000.0, 1.0, rate); }, true},
        FullScaleCase{"speech", speechAtFullScale, false},
        FullScaleCase{"speech_hfOn", speechAtFullScale, true}),
    [](const auto& info) { return info.param.name; });
} // namespace
