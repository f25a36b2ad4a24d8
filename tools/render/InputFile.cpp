#include "tools/render/InputFile.h"

#include "tools/render/FlacFrameCount.h"
#include "tools/render/RenderError.h"

#include <cmath>

namespace Zor551Render
{
namespace
{

constexpr unsigned int maximumChannels = 2;

[[noreturn]] void failInput(const juce::String& message)
{
    throw RenderError(ExitCode::badInput, message.toStdString());
}

// The whole frames that the file really holds. Formats whose readers can map the file (WAV,
// AIFF) tell it exactly: the mapped section ends where the file does, whatever the header says.
// Mapping fails only when not one byte of the audio data is there. FLAC frames are counted by
// decoding them.
juce::int64 countFramesPresent(juce::AudioFormat& format, const juce::File& file,
                               juce::int64 framesInHeader)
{
    if (dynamic_cast<juce::FlacAudioFormat*>(&format) != nullptr)
        return juce::jmin(framesInHeader, countFlacFrames(file));

    std::unique_ptr<juce::MemoryMappedAudioFormatReader> mapped(
        format.createMemoryMappedReader(file));

    if (mapped == nullptr)
        return framesInHeader;

    return mapped->mapEntireFile() ? mapped->getMappedSection().getEnd() : 0;
}

} // namespace

juce::File resolvePath(const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile(path);
}

InputFile::InputFile(const juce::String& path) : file(resolvePath(path))
{
    formatManager.registerFormat(new juce::WavAudioFormat(), true);
    formatManager.registerFormat(new juce::AiffAudioFormat(), false);
    formatManager.registerFormat(new juce::FlacAudioFormat(), false);

    if (file.isDirectory())
        failInput("the input '" + path + "' is a folder, not an audio file");

    if (!file.existsAsFile())
        failInput("cannot find the input file '" + path + "'");

    auto stream = std::make_unique<juce::FileInputStream>(file);

    if (stream->failedToOpen())
        failInput("cannot read the input file '" + path +
                  "': " + stream->getStatus().getErrorMessage());

    // Recognise the format by content, as a host does, whatever the file's extension says.
    for (auto* candidate : formatManager)
    {
        stream->setPosition(0);
        reader.reset(candidate->createReaderFor(stream.get(), false));

        if (reader != nullptr)
        {
            stream.release(); // now owned by the reader
            format = candidate;
            break;
        }
    }

    if (reader == nullptr)
        failInput("the input '" + path + "' is not a WAV, AIFF or FLAC file, or is damaged");

    if (reader->numChannels < 1 || !(reader->sampleRate > 0.0) ||
        !std::isfinite(reader->sampleRate) || reader->lengthInSamples < 0)
        failInput("the input '" + path + "' has a damaged header");

    if (reader->numChannels > maximumChannels)
        failInput("the input '" + path + "' has " + juce::String(reader->numChannels) +
                  " channels; ZOR551 processes mono and stereo only");

    numFrames = countFramesPresent(*format, file, reader->lengthInSamples);

    if (numFrames < reader->lengthInSamples)
    {
        const auto promised = "its header promises " + juce::String(reader->lengthInSamples) +
                              " samples per channel, but ";

        if (numFrames == 0)
            failInput("the input '" + path + "' holds no audio: " + promised +
                      "the file ends before the first");

        warnings.add("the input '" + path + "' is cut short: " + promised + "the file holds " +
                     juce::String(numFrames) + "; rendering those");
    }
}

std::unique_ptr<juce::AudioFormatReader> InputFile::createAnotherReader() const
{
    std::unique_ptr<juce::AudioFormatReader> another(
        format->createReaderFor(new juce::FileInputStream(file), true));

    if (another == nullptr)
        failInput("cannot read the input file '" + file.getFullPathName() + "' a second time");

    return another;
}

} // namespace Zor551Render
