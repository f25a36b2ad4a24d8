/*
 * Supplies the benchmark's two test signals: a speech recording read from a WAV file, and a
 * generated noise that four biquads, run in series over the whole buffer, band-limit to the
 * sibilant range.
 */
#include "DeEsserSignals.h"

#include "WavReader.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

std::vector<float> speechRecording()
{
    return readWav16("/usr/share/sounds/alsa/Front_Center.wav").samples;
}

std::vector<float> sibilantNoise(double sampleRate, int length)
{
    std::vector<float> x(static_cast<size_t>(length));
    // The seed is fixed, so every call yields the same noise sequence.
    std::uint32_t noise = 1;

    for (auto& sample : x)
    {
        noise = noise * 1664525u + 1013904223u;
        // noise >> 8 keeps the top 24 bits (0 to 16777215); dividing by 2^23 gives 0 to 2, so each
        // sample lies in [-1, 1).
        sample = static_cast<float>(static_cast<double>(noise >> 8) / 8388608.0 - 1.0);
    }

    // Two second-order high-passes at 4 kHz and two low-passes at 10 kHz.
    for (const auto& coefficients : {juce::IIRCoefficients::makeHighPass(sampleRate, 4000.0),
                                     juce::IIRCoefficients::makeHighPass(sampleRate, 4000.0),
                                     juce::IIRCoefficients::makeLowPass(sampleRate, 10000.0),
                                     juce::IIRCoefficients::makeLowPass(sampleRate, 10000.0)})
    {
        juce::SingleThreadedIIRFilter filter;
        filter.setCoefficients(coefficients);
        filter.processSamples(x.data(), length);
    }

    return x;
}
