#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace Zor551Render
{

// Streams a file through a processor the way a host plays it: the bus layout set to the
// file's channel count, prepareToPlay with the file's rate and the block size, then
// processBlock on consecutive blocks of that size (the last one shorter), each written to the
// output as it comes back. Integer samples are converted both ways exactly (SampleConversion.h),
// so the output holds the processor's result and nothing else.
class FileRenderer
{
public:
    struct Hooks
    {
        std::function<void(double fractionDone)> progress; // after each block
    };

    FileRenderer(juce::AudioProcessor& processor, Hooks hooks);

    // Renders the first numFrames frames of the reader; returns how many of the input samples
    // read were NaN or infinite. Throws RenderError:
    // ExitCode::badInput when the processor refuses the file's channel layout,
    // ExitCode::renderFailed when reading or writing fails.
    juce::int64 render(juce::AudioFormatReader& reader, juce::int64 numFrames,
                       juce::AudioFormatWriter& writer, int blockSize);

private:
    juce::AudioProcessor& processor;
    Hooks hooks;
};

} // namespace Zor551Render
