// The de-esser against a plain model written here from its formulas, sample by sample and
// operation by operation, without any code of the DSP library: the outputs must agree to the
// last bit for every listen mode, both HF settings and blocks of changing length.

#include "dsp/KwelDeEsser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace
{
/** A float biquad as JUCE runs it, state snapped to zero at the end of every block. */
struct ModelBiquad
{
    // Writes out the Sallen-Key and saturation low-pass design with n = 1/tan(pi f / fs) and e = n
    // / q, in the same order of double operations as the library, so the rounded floats come out
    // identical.
    void design(double fs, double q, double f)
    {
        const double n = 1.0 / std::tan((f * 3.141592653589793) / fs);
        const double e = (1.0 / q) * n;
        const double nn = n * n;
        const double c = 1.0 / ((e + 1.0) + nn);
        b0 = float(c);
        b1 = float(c * 2.0);
        b2 = float(c);
        a1 = float((1.0 - nn) * (c * 2.0));
        a2 = float(((1.0 - e) + nn) * c);
    }

    // Transposed direct form II in float. Each output uses the previous two states before they are
    // updated.
    void run(std::vector<float>& x)
    {
        for (auto& sample : x)
        {
            const float in = sample;
            const float out = b0 * in + s1;
            sample = out;
            s1 = b1 * in - a1 * out + s2;
            s2 = b2 * in - a2 * out;
        }
        for (float* s : {&s1, &s2})
            if (!(*s < -1.0e-8f || *s > 1.0e-8f))
                *s = 0.0f;
    }

    float b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0, s1 = 0, s2 = 0;
};

struct ModelDetector
{
    // The 5 ms time constant is fixed for both detectors in the model, with the same halved
    // coefficient as RmsDetector.
    explicit ModelDetector(double fs) : k((1.0 - std::exp(-1.0 / (fs * 0.005))) * 0.5) {}

    void feed(double x)
    {
        double m = x * x;
        // Written as a negated comparison so that a NaN square also falls to the 1e-5 floor.
        if (!(m > 1e-5))
            m = 1e-5;
        // One smoothed Newton step toward sqrt(m). The state is therefore an RMS-like level, not a
        // mean square.
        state = (m / state - state) * k + state;
    }

    // Dividing by 0.775, the dBu reference that constantAtDbu also uses, turns the level into dBu.
    double dbu() const { return std::log10(state * 1.2903225806451613) * 20.0; }

    double k;
    double state = 1e-5;
};

struct ModelOnePole
{
    // The exponent keeps the library's grouping, (1/fs) times (-2 pi hz), because a different
    // grouping could round differently.
    ModelOnePole(double fs, double hz)
        : alpha(1.0 - std::exp((1.0 / fs) * (-6.283185307179586 * hz))), oneMinus(1.0 - alpha)
    {
    }

    double alpha, oneMinus, state = 0.0;
};

/** One channel of the de-esser, written out plainly. */
class ModelChannel
{
public:
    // Builds the split filter from the pot plus 1540 ohms in each arm. Saturation filter k gets
    // its corner at fs / (2 (k + 2)), for powers 2 to 7.
    ModelChannel(double fs, double potOhms, std::int64_t seed)
        : highPass(fs, 6340.0), dcBlocker(fs, 3.0), highDetector(fs), inputDetector(fs),
          generator(std::uint64_t(seed))
    {
        const double r = potOhms + 1540.0;
        const double x = std::sqrt(((r * r) * 1.2e-8) * 6.8e-9);
        split.design(fs, x / ((r + r) * 6.8e-9), (1.0 / x) * 0.15915494309189535);
        for (int k = 0; k < 6; ++k)
            saturation[k].design(fs, 0.7071067811865476, (fs * 0.5) / (k + 2));
    }

    void process(std::vector<float>& samples, int mode, bool hfOnly, double rangeDb)
    {
        const size_t n = samples.size();
        const float g = float(13.790836922);
        std::vector<float> in(n), high(n), y(n), out(n);

        for (size_t i = 0; i < n; ++i)
        {
            in[i] = samples[i] * g;
            // A 48-bit linear congruential step. Its upper 32 bits give u in [0, 1), and that
            // becomes dither of at most ±0.00005 added to the gained input.
            generator = (generator * 0x5DEECE66Dull + 11) & 0xFFFFFFFFFFFFull;
            const double u = double(std::uint32_t(generator >> 16)) / 4294967296.0;
            in[i] = float(((u - 0.5) * 0.0001) + double(in[i]));
        }

        std::vector<float> low = in;
        // The high band is what the split low-pass removes, so low + high rebuilds the gained
        // input exactly in value.
        split.run(low);

        for (size_t i = 0; i < n; ++i)
            high[i] = in[i] - low[i];

        for (size_t i = 0; i < n; ++i)
        {
            const double hv = high[i];
            // The one-pole state tracks the 6340 Hz low-passed high band. Subtracting it leaves
            // only the part above 6340 Hz, rounded to float before detection.
            highPass.state = hv * highPass.alpha + highPass.oneMinus * highPass.state;
            highDetector.feed(double(float(hv - highPass.state)));
            inputDetector.feed(double(in[i]));

            const double lh = highDetector.dbu();
            const double lin = inputDetector.dbu();
            // The gate test has hysteresis. It opens once the input reaches -36 dBu and, once
            // open, stays open down to -39.5 dBu.
            gateOpen = lin * 0.01 >= (gateOpen ? -0.395 : -0.36);
            // Reduction is the amount by which the high-band level exceeds the input level minus
            // the range. For example, with a high band at -20 dBu, input at -10 dBu and a 7 dB
            // range, the reduction is 3 dB.
            gainReduction = gateOpen ? std::max(0.0, lh - (lin - rangeDb)) : 0.0;
            // Reductions of 100 dB or more give a gain of exactly zero instead of a power of ten.
            const double gain = gainReduction < 100.0 ? std::pow(10.0, -gainReduction * 0.05) : 0.0;
            y[i] = float(double(hfOnly ? high[i] : in[i]) * gain);
        }

        // Only mode 0 runs the saturation, so the saturation filters and DC blocker stand still in
        // every other mode.
        if (mode == 0)
            saturate(y);

        for (size_t i = 0; i < n; ++i)
            out[i] = hfOnly ? low[i] + y[i] : y[i];

        const float inverse = 1.0f / g;
        for (size_t i = 0; i < n; ++i)
            samples[i] = (mode == 1 ? high[i] : mode == 2 ? out[i] - in[i] : out[i]) * inverse;
    }

    double gainReduction = 0.0;

private:
    void saturate(std::vector<float>& y)
    {
        const size_t n = y.size();
        const float scale = 7.44f;
        const float inverseScale = 1.0f / scale;
        // p[0] stays empty and is never read. p[1] is the scaled input, and p[2] to p[7] hold the
        // filtered powers.
        std::vector<float> x(n), p[8];

        for (size_t i = 0; i < n; ++i)
            x[i] = y[i] * inverseScale;

        // p[k] is the band-limited power k, formed from already limited powers.
        const int factors[8][2] = {{0, 0}, {0, 0}, {1, 1}, {2, 1}, {2, 2}, {3, 2}, {3, 3}, {4, 3}};
        p[1] = x;
        for (int k = 2; k <= 7; ++k)
        {
            p[k].resize(n);
            for (size_t i = 0; i < n; ++i)
                p[k][i] = p[factors[k][0]][i] * p[factors[k][1]][i];
            // Each power is filtered right after it is formed, so higher powers are built from
            // already band-limited ones.
            saturation[k - 2].run(p[k]);
        }

        const float c[8] = {0,          0,          -0.00079f, 0.00269f,
                            -0.001357f, -0.002229f, 0.000606f, 0.000944f};
        for (size_t i = 0; i < n; ++i)
        {
            float s = x[i];
            for (int k = 2; k <= 7; ++k)
                s = s + p[k][i] * c[k];
            const double v = s * scale;
            // The 3 Hz one-pole tracks the DC left by the polynomial, which is then subtracted
            // from the rescaled sum.
            dcBlocker.state = v * dcBlocker.alpha + dcBlocker.oneMinus * dcBlocker.state;
            y[i] = float(v - dcBlocker.state);
        }
    }

    ModelBiquad split;
    ModelBiquad saturation[6];
    ModelOnePole highPass, dcBlocker;
    ModelDetector highDetector, inputDetector;
    std::uint64_t generator;
    bool gateOpen = false;
};

/** Speech-like test input: a voiced tone, a hiss burst and a fade to silence. */
std::vector<float> testSignal(int length, double fs, std::uint32_t noiseSeed)
{
    std::vector<float> x(size_t(length), 0.0f);
    std::uint32_t noise = noiseSeed;
    for (int i = 0; i < length; ++i)
    {
        // A 32-bit linear congruential step. The top 24 bits, divided by 2^23 and shifted down by
        // 1, give hiss in [-1, 1).
        noise = noise * 1664525u + 1013904223u;
        const double t = i / fs;
        // Hiss is quiet (0.02) for the first third and loud (0.5) after it, and the last quarter
        // is faded by 0.001.
        const double hiss = (double(noise >> 8) / 8388608.0 - 1.0) * (i > length / 3 ? 0.5 : 0.02);
        const double fade = i < length * 3 / 4 ? 1.0 : 0.001;
        x[size_t(i)] = float((0.3 * std::sin(2.0 * M_PI * 220.0 * t) + hiss) * fade);
    }
    return x;
}

struct GoldenCase
{
    int mode;
    bool hfOnly;
    double rangeDb;
    double potOhms;
    double sampleRate;
};

/** Names a case by its settings, e.g. mode0_hfOn_range7dB_1680ohm_48000Hz. */
std::string caseName(const GoldenCase& c)
{
    return "mode" + std::to_string(c.mode) + (c.hfOnly ? "_hfOn" : "_hfOff") + "_range" +
           std::to_string(int(c.rangeDb)) + "dB_" + std::to_string(int(c.potOhms)) + "ohm_" +
           std::to_string(int(c.sampleRate)) + "Hz";
}

void PrintTo(const GoldenCase& c, std::ostream* os)
{
    *os << caseName(c);
}

class GoldenModelTest : public ::testing::TestWithParam<GoldenCase>
{
};

TEST_P(GoldenModelTest, MatchesThePlainModelBitForBit)
{
    const auto p = GetParam();
    // The lengths add up to 5001, the length of testSignal, and include a single-sample block and
    // a 17-sample block to test block edges.
    const int blockLengths[] = {256, 1000, 17, 1, 727, 3000};
    const std::int64_t seeds[] = {12345, 987654321};

    KwelDeEsser deEsser;
    deEsser.setResistance(p.potOhms, false);
    deEsser.prepare(p.sampleRate, 2);
    deEsser.rangeDb = p.rangeDb;
    deEsser.hfOnly = p.hfOnly;
    deEsser.listenMode = p.mode;

    for (int ch = 0; ch < 2; ++ch)
    {
        // Each channel gets its own seed in both the de-esser and the model, so the dither streams
        // match.
        deEsser.channels[ch]->random.setSeed(seeds[ch]);
        ModelChannel model(p.sampleRate, p.potOhms, seeds[ch]);
        const auto input = testSignal(5001, p.sampleRate, std::uint32_t(ch + 1));
        double largestReduction = 0.0;
        size_t start = 0;

        for (int length : blockLengths)
        {
            std::vector<float> actual(input.begin() + long(start),
                                      input.begin() + long(start + size_t(length)));
            auto expected = actual;
            deEsser.processChannel(actual.data(), length, ch);
            model.process(expected, p.mode, p.hfOnly, p.rangeDb);
            start += size_t(length);

            ASSERT_EQ(0, std::memcmp(actual.data(), expected.data(), actual.size() * sizeof(float)))
                << "channel " << ch << ", block ending at " << start;
            // After every block the exposed gain reduction must equal the model's last value
            // exactly.
            ASSERT_EQ(deEsser.channels[ch]->gainReductionDb.load(), model.gainReduction);
            largestReduction = std::max(largestReduction, model.gainReduction);
        }

        // Ensures that the comparison above covered a reducing gain, not only unity.
        EXPECT_GT(largestReduction, 0.0) << "the input should drive the gain computer";
    }
}

INSTANTIATE_TEST_SUITE_P(ListenModes, GoldenModelTest,
                         ::testing::Values(GoldenCase{0, false, 7.0, 1680.0, 48000.0},
                                           GoldenCase{0, true, 7.0, 1680.0, 48000.0},
                                           GoldenCase{1, false, 7.0, 1680.0, 48000.0},
                                           GoldenCase{2, false, 7.0, 1680.0, 48000.0},
                                           GoldenCase{2, true, 7.0, 1680.0, 48000.0},
                                           GoldenCase{5, false, 7.0, 1680.0, 48000.0},
                                           GoldenCase{5, true, 7.0, 1680.0, 48000.0},
                                           GoldenCase{0, false, 9.0, 630.0, 44100.0},
                                           GoldenCase{0, true, 15.0, 19300.0, 96000.0},
                                           GoldenCase{0, false, 130.0, 10.0, 48000.0}),
                         [](const auto& info) { return caseName(info.param); });
TEST(GoldenModelSwitchTest, SwitchingListenModesResumesTheSaturationAndDcBlocker)
{
    // The saturation filters and the DC blocker advance only in the normal mode; the model
    // holds them in the other modes, so any drift while switching shows up here.
    const int modes[] = {0, 1, 0, 2, 0, 5, 0, 1, 0};
    const std::int64_t seed = 4242;

    KwelDeEsser deEsser;
    deEsser.prepare(48000.0, 1);
    deEsser.channels[0]->random.setSeed(seed);
    ModelChannel model(48000.0, 1680.0, seed);
    const auto input = testSignal(9 * 400, 48000.0, 9);

    for (size_t block = 0; block < 9; ++block)
    {
        deEsser.listenMode = modes[block];
        std::vector<float> actual(input.begin() + long(block * 400),
                                  input.begin() + long(block * 400 + 400));
        auto expected = actual;
        deEsser.processChannel(actual.data(), 400, 0);
        model.process(expected, modes[block], false, 7.0);
        ASSERT_EQ(0, std::memcmp(actual.data(), expected.data(), 400 * sizeof(float))) << block;
    }
}
} // namespace
