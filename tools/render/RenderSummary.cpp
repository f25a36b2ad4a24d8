/*
 * Builds the lines printed after a render from a RenderSummary, taking the duration from the
 * gain-reduction sample count and the sample rate, and the time above 1 dB from a fraction shown
 * as a percentage.
 */
#include "tools/render/RenderSummary.h"

namespace Zor551Render
{

juce::String formatSummary(const RenderSummary& summary)
{
    const auto& stats = summary.gainReduction;
    // A rate of zero or less gives a duration of 0 rather than a division by zero; e.g. 68608
    // samples at 48000 Hz give 1.43 s.
    const double seconds =
        summary.sampleRate > 0.0 ? (double)stats.getNumSamples() / summary.sampleRate : 0.0;

    return "Input:          " + summary.inputPath + "\n" + "Output:         " + summary.outputPath +
           " (" + summary.outputFormat + ")\n" + "Duration:       " + juce::String(seconds, 2) +
           " s (" + juce::String(stats.getNumSamples()) + " samples)\n" + "Gain reduction: mean " +
           juce::String(stats.getMeanDb(), 2) + " dB, maximum " +
           juce::String(stats.getMaximumDb(), 2) + " dB\n" +
           "Above 1 dB:     " + juce::String(stats.getShareAboveOneDb() * 100.0, 1) +
           " % of the time\n" +
           "Not finite:     " + juce::String(summary.numNonFiniteInputSamples) + " input samples\n";
}

} // namespace Zor551Render
