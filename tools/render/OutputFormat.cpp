#include "tools/render/OutputFormat.h"

#include "tools/render/Int32WavWriter.h"
#include "tools/render/RenderError.h"

namespace Zor551Render
{
namespace
{

constexpr int floatBits = 32;

[[noreturn]] void failOutput(const juce::String& message)
{
    throw RenderError(ExitCode::badOutput, message.toStdString());
}

bool writesBits(juce::AudioFormat& format, int bits)
{
    return format.getPossibleBitDepths().contains(bits);
}

} // namespace

juce::String getShortName(const juce::AudioFormat& format)
{
    // JUCE names its formats "WAV file", "AIFF file", "FLAC file".
    return format.getFormatName().upToFirstOccurrenceOf(" file", false, false);
}

juce::String OutputFormat::describe(double sampleRate, int numChannels) const
{
    const auto channels = numChannels == 1   ? juce::String("mono")
                          : numChannels == 2 ? juce::String("stereo")
                                             : juce::String(numChannels) + " channels";
    const auto bits = juce::String(bitsPerSample) + (floatingPoint ? "-bit float" : "-bit");
    return getShortName(*format) + ", " + juce::String(juce::roundToInt(sampleRate)) + " Hz, " +
           bits + ", " + channels;
}

std::unique_ptr<juce::AudioFormatWriter>
OutputFormat::createWriterFor(juce::OutputStream* stream, double sampleRate,
                              unsigned int numChannels) const
{
    if (writesInt32())
        return std::make_unique<Int32WavWriter>(stream, sampleRate, numChannels);

    return std::unique_ptr<juce::AudioFormatWriter>(
        format->createWriterFor(stream, sampleRate, numChannels, bitsPerSample, metadata, 0));
}

OutputFormat chooseOutputFormat(InputFile& input, bool writeFloat, const juce::File& output)
{
    auto& inputFormat = input.getFormat();
    const auto& reader = input.getReader();
    OutputFormat chosen;

    if (writeFloat)
    {
        chosen.format = writesBits(inputFormat, floatBits)
                            ? &inputFormat
                            : input.getFormatManager().findFormatForFileExtension("wav");
        chosen.bitsPerSample = floatBits;
        chosen.floatingPoint = true;
    }
    else
    {
        chosen.format = &inputFormat;
        chosen.bitsPerSample = (int)reader.bitsPerSample;
        chosen.floatingPoint = reader.usesFloatingPointData;

        if (!writesBits(inputFormat, chosen.bitsPerSample))
            failOutput("cannot write " + juce::String(chosen.bitsPerSample) + "-bit " +
                       getShortName(inputFormat) +
                       " files; use --float to write 32-bit float WAV instead");
    }

    if (chosen.format == &inputFormat)
        chosen.metadata = reader.metadataValues;

    const auto extensions = chosen.format->getFileExtensions();

    if (!output.hasFileExtension(extensions.joinIntoString(";")))
        failOutput("the output is written as " + getShortName(*chosen.format) +
                   ": give it a name ending in " + extensions.joinIntoString(" or "));

    return chosen;
}

} // namespace Zor551Render
