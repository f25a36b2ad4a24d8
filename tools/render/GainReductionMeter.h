#pragma once

#include "tools/render/GainReductionStats.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <future>

namespace Zor551Render
{

// The gain reduction of a render, read from the processor's meter at fixed moments: at the end
// of every 10 ms of audio (to the nearest sample), whatever the render's block size.
//
// The meter holds the reduction of the last sample processed, so it can be read only where a
// block ends; and cutting the render's own blocks at those moments would change its audio
// (filters snap tiny states to zero at the end of every block). So a second processor with the
// same settings runs over the same input on a thread of its own, in blocks that end at those
// moments, and its meter is read after each. Its audio is thrown away; it differs from the
// render's only by its dither, noise some 100 dB below full scale.
class GainReductionMeter
{
public:
    // Prepares the processor (set up like the rendering one) for the reader's file and starts
    // measuring its first numFrames frames at once. The processor and the reader must outlive
    // this object. Throws RenderError with ExitCode::badInput when the processor
    // refuses the file's channel count.
    GainReductionMeter(juce::AudioProcessor& processor, std::function<double()> readGainReductionDb,
                       juce::AudioFormatReader& reader, juce::int64 numFrames);

    // Stops measuring if it has not finished, and waits for the thread.
    ~GainReductionMeter();

    // Waits for the measurement. Throws RenderError with ExitCode::renderFailed when reading the
    // input failed.
    GainReductionStats getResult();

private:
    GainReductionStats measure(juce::AudioFormatReader& reader, juce::int64 numFrames);

    juce::AudioProcessor& processor;
    std::function<double()> readGainReductionDb;
    std::atomic<bool> abandoned{false};
    std::future<GainReductionStats> result;

    JUCE_DECLARE_NON_COPYABLE(GainReductionMeter)
};

} // namespace Zor551Render
