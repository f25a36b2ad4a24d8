/*
 * Helpers shared by the renderer tests. parseSummary pulls the figures out of the renderer's
 * standard output, createFormat builds a JUCE audio format from its name for writing test files,
 * and largestDifference gives the peak sample deviation between two buffers, which the tests hold
 * against the tolerances declared with it.
 */
#include "RenderFixture.h"

#include <regex>

SummaryFigures parseSummary(const std::string& out)
{
    // The three lines must follow one another with this exact wording and spacing, or nothing
    // matches; for example "Duration:  0.1 s (4800 samples)" captures 4800 as the sample count.
    // The pattern is static, so it is compiled once and reused.
    static const std::regex pattern("Duration: +[0-9.]+ s \\(([0-9]+) samples\\)\n"
                                    "Gain reduction: mean ([0-9.]+) dB, maximum ([0-9.]+) dB\n"
                                    "Above 1 dB: +([0-9.]+) % of the time\n");
    std::smatch match;
    SummaryFigures figures;

    // With no match, found stays false and every figure keeps its default of zero, so callers must
    // check found before trusting the numbers.
    if (std::regex_search(out, match, pattern))
    {
        figures.found = true;
        figures.samples = std::stoll(match[1]);
        figures.meanDb = std::stod(match[2]);
        figures.maximumDb = std::stod(match[3]);
        figures.percentAboveOneDb = std::stod(match[4]);
    }
    return figures;
}

std::unique_ptr<juce::AudioFormat> createFormat(const juce::String& name)
{
    if (name == "WAV")
        return std::make_unique<juce::WavAudioFormat>();
    if (name == "AIFF")
        return std::make_unique<juce::AiffAudioFormat>();
    if (name == "FLAC")
        return std::make_unique<juce::FlacAudioFormat>();
    // Only "WAV", "AIFF" and "FLAC" are known; any other name throws instead of returning null.
    throw std::invalid_argument("unknown format " + name.toStdString());
}

// Loops over a's channels and samples only, so b must have at least as many of each; two empty
// buffers give 0.
float largestDifference(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float largest = 0.0f;
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest =
                std::max(largest, std::abs(a.getSample(channel, i) - b.getSample(channel, i)));
    return largest;
}
