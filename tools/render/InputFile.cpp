/*
 * Opens the input and decides how it will be read. The constructor checks the path and asks
 * inspectPcmData for the file's layout. When there is one, the stream is wrapped in
 * HeldCountStream before each registered format tries it by content; after detection the header
 * reader is replaced by a PcmDataReader and its metadata lists are limited. checkHeader refuses
 * what the renderer cannot process, and numFrames becomes the frames really present, with a
 * warning when the header claims more. createAnotherReader gives a separate reader over the same
 * file.
 */
#include "tools/render/InputFile.h"

#include "tools/render/FlacFrameCount.h"
#include "tools/render/HeldCountStream.h"
#include "tools/render/MetadataLists.h"
#include "tools/render/PcmDataReader.h"
#include "tools/render/RenderError.h"

#include <cmath>

namespace Zor551Render
{
namespace
{

// Mono and stereo only, as the message in checkHeader says.
constexpr unsigned int maximumChannels = 2;

[[noreturn]] void failInput(const juce::String& message)
{
    throw RenderError(ExitCode::badInput, message.toStdString());
}

// Refuses what the renderer cannot read, as the file's header describes it.
void checkHeader(const juce::AudioFormatReader& reader, const juce::String& path)
{
    // !(sampleRate > 0.0) also refuses NaN, and isfinite refuses infinity.
    if (reader.numChannels < 1 || !(reader.sampleRate > 0.0) || !std::isfinite(reader.sampleRate) ||
        reader.lengthInSamples < 0)
        failInput("the input '" + path + "' has a damaged header");

    if (reader.numChannels > maximumChannels)
        failInput("the input '" + path + "' has " + juce::String(reader.numChannels) +
                  " channels; ZOR551 processes mono and stereo only");

    if (reader.bitsPerSample < 1 || reader.bitsPerSample > 32)
        failInput("the input '" + path + "' has " + juce::String(reader.bitsPerSample) +
                  "-bit samples; ZOR551 reads samples of 1 to 32 bits");

    // Float samples have 32 bits; read as floats, other sizes would be noise of any size.
    if (reader.usesFloatingPointData && reader.bitsPerSample != 32)
        failInput("the input '" + path + "' is damaged: its header marks the samples as floating " +
                  "point but gives them " + juce::String(reader.bitsPerSample) +
                  " bits; floating-point samples have 32");
}

} // namespace

juce::File resolvePath(const juce::String& path)
{
    // A relative path is resolved against the working directory; an absolute one is kept as given.
    return juce::File::getCurrentWorkingDirectory().getChildFile(path);
}

InputFile::InputFile(const juce::String& path) : file(resolvePath(path))
{
    // true makes WAV the default format; registration order is also the order tried below.
    formatManager.registerFormat(new juce::WavAudioFormat(), true);
    formatManager.registerFormat(new juce::AiffAudioFormat(), false);
    formatManager.registerFormat(new juce::FlacAudioFormat(), false);

    if (file.isDirectory())
        failInput("the input '" + path + "' is a folder, not an audio file");

    if (!file.existsAsFile())
        failInput("cannot find the input file '" + path + "'");

    // Opened here to report a failure to open with the system's message before any format is
    // tried.
    auto fileStream = std::make_unique<juce::FileInputStream>(file);

    if (fileStream->failedToOpen())
        failInput("cannot read the input file '" + path +
                  "': " + fileStream->getStatus().getErrorMessage());

    pcmLayout = inspectPcmData(file);
    std::unique_ptr<juce::InputStream> stream = std::move(fileStream);
    if (pcmLayout.has_value())
        stream = std::make_unique<HeldCountStream>(std::move(stream), *pcmLayout);

    // Recognise the format by content, as a host does, whatever the file's extension says.
    for (auto* candidate : formatManager)
    {
        // Each candidate starts from the beginning, since a failed attempt may have moved the
        // stream.
        stream->setPosition(0);
        // With false, a failed attempt does not delete the stream, so the next candidate can use
        // it.
        reader.reset(candidate->createReaderFor(stream.get(), false));

        if (reader != nullptr)
        {
            // Released only after success, once the reader has taken the stream over.
            stream.release(); // now owned by the reader
            format = candidate;
            break;
        }
    }

    if (reader == nullptr)
        failInput("the input '" + path + "' is not a WAV, AIFF or FLAC file, or is damaged");

    // The layout checks come after detection, so a file no format recognises gets that message
    // first.
    if (pcmLayout.has_value())
    {
        if (!pcmLayout->found())
            failInput("no audio found in the input '" + path + "': " + pcmLayout->problem);

        if (pcmLayout->damage.isNotEmpty())
            failInput("the input '" + path + "' is damaged: " + pcmLayout->damage);

        // From here on, reads go through the PcmDataReader and its own FileInputStream.
        reader = createPcmReader(*reader);
        warnings.addArray(
            limitMetadataLists(reader->metadataValues, *pcmLayout,
                               dynamic_cast<juce::AiffAudioFormat*>(format) != nullptr));
    }

    // Checked after the swap, so it checks the reader that will actually be used.
    checkHeader(*reader, path);

    if (auto* pcmReader = dynamic_cast<PcmDataReader*>(reader.get()))
        numFrames = pcmReader->countFramesPresent();
    else
        // FLAC frames are counted by decoding them.
        numFrames = juce::jmin(reader->lengthInSamples, countFlacFrames(file));

    // Checked before the short-file test, so a header with no samples gets its own message.
    if (reader->lengthInSamples == 0)
        failInput("no audio found in the input '" + path + "': its header gives it no samples");

    // Example: a header of 48000 frames with 30000 present renders 30000 with a warning; with 0
    // present the input is refused.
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

std::unique_ptr<PcmDataReader>
InputFile::createPcmReader(const juce::AudioFormatReader& header) const
{
    // A fresh stream, so each PcmDataReader keeps its own read position.
    auto stream = std::make_unique<juce::FileInputStream>(file);

    if (stream->failedToOpen())
        failInput("cannot read the input file '" + file.getFullPathName() +
                  "': " + stream->getStatus().getErrorMessage());

    return std::make_unique<PcmDataReader>(stream.release(), header, *pcmLayout);
}

std::unique_ptr<juce::AudioFormatReader> InputFile::createAnotherReader() const
{
    // Files with a layout get a fresh PcmDataReader, like the one the constructor made.
    if (pcmLayout.has_value())
        return createPcmReader(*reader);

    // Here createReaderFor deletes the stream itself if the format cannot open it.
    std::unique_ptr<juce::AudioFormatReader> another(
        format->createReaderFor(new juce::FileInputStream(file), true));

    if (another == nullptr)
        failInput("cannot read the input file '" + file.getFullPathName() + "' a second time");

    return another;
}

} // namespace Zor551Render
