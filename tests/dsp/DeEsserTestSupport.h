#pragma once

#include "dsp/KwelDeEsser.h"

#include <cmath>
#include <vector>

/** A sine of the given peak amplitude. */
inline std::vector<float> sine(int length, double frequency, double amplitude, double sampleRate)
{
    std::vector<float> x(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i)
        x[size_t(i)] = float(amplitude * std::sin(2.0 * M_PI * frequency * i / sampleRate));
    return x;
}

/** A constant input whose level at the detectors is `dbu`, given the de-esser's input gain. */
inline std::vector<float> constantAtDbu(int length, double dbu)
{
    const double level = 0.775 * std::pow(10.0, dbu / 20.0) / 13.790836922;
    return std::vector<float>(static_cast<size_t>(length), float(level));
}

inline double rms(const std::vector<float>& x, size_t from = 0)
{
    double sum = 0.0;
    for (size_t i = from; i < x.size(); ++i)
        sum += double(x[i]) * x[i];
    return std::sqrt(sum / double(x.size() - from));
}

/** A de-esser prepared with fixed generator seeds, so that runs can be repeated exactly. */
inline void prepareSeeded(KwelDeEsser& deEsser, double sampleRate, int numChannels)
{
    deEsser.prepare(sampleRate, numChannels);
    for (int ch = 0; ch < numChannels; ++ch)
        deEsser.channels[ch]->random.setSeed(1000 + ch);
}

/** Runs a whole signal through one channel in blocks of blockLength. */
inline void processInBlocks(KwelDeEsser& deEsser, std::vector<float>& x, int blockLength,
                            int channel = 0)
{
    for (size_t start = 0; start < x.size(); start += size_t(blockLength))
    {
        const int n = int(std::min(size_t(blockLength), x.size() - start));
        deEsser.processChannel(x.data() + start, n, channel);
    }
}
