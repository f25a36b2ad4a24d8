/*
 * Decides how the rendered audio is written. chooseOutputFormat() keeps the input's format, depth
 * and metadata where a writer can hold them, and switches to WAV for --float when the input's
 * format lists no float depth. It then checks the output's extension. OutputFormat describes the
 * choice and states the rate the file will store. It also creates the writer: JUCE's own where
 * that handles the depth and rate, otherwise the AIFF or 32-bit WAV writer from PcmFileWriter.h.
 */
#include "tools/render/OutputFormat.h"

#include "tools/render/PcmFileWriter.h"
#include "tools/render/RenderError.h"

#include <cmath>

namespace Zor551Render
{
namespace
{

constexpr int floatBits = 32;

[[noreturn]] void failOutput(const juce::String& message)
{
    throw RenderError(ExitCode::badOutput, message.toStdString());
}

bool isAiff(const juce::AudioFormat& format)
{
    return getShortName(format) == "AIFF";
}

// Of JUCE's writers only the WAV writer writes floats, at 32 bits: --float writes WAV for
// every other input.
bool writesFloat(juce::AudioFormat& format)
{
    // Relies on the format listing 32 among its possible depths.
    return format.getPossibleBitDepths().contains(floatBits);
}

// The integer depths written: JUCE's writers', and 32 bits for WAV and AIFF (PcmFileWriter).
juce::Array<int> integerDepths(juce::AudioFormat& format)
{
    auto depths = format.getPossibleBitDepths();
    // 32-bit integers, which JUCE's writers would store as float, are written by PcmFileWriter for
    // these two formats.
    if (getShortName(format) == "WAV" || isAiff(format))
        depths.addIfNotAlreadyThere(floatBits);
    depths.sort();
    return depths;
}

// The smallest depth of the format that holds every sample of this depth; 0 if none does.
int depthHolding(juce::AudioFormat& format, int bitsPerSample)
{
    // Depths are sorted, so the first that fits is the smallest. A 32-bit integer WAV input finds
    // 32 only through the depth added in integerDepths().
    for (const int depth : integerDepths(format))
        if (depth >= bitsPerSample)
            return depth;
    return 0;
}

bool isWholeNumber(double value)
{
    return value == std::round(value);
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
    const auto rate = storedRate(sampleRate);
    // A fractional rate shows three decimals with trailing zeros cut, so 44100.5 gives "44100.5".
    const auto rateText = isWholeNumber(rate) ? juce::String((juce::int64)rate)
                                              : juce::String(rate, 3).trimCharactersAtEnd("0");
    return getShortName(*format) + ", " + rateText + " Hz, " + bits + ", " + channels;
}

double OutputFormat::storedRate(double sampleRate) const
{
    // AIFF keeps a fractional rate as it is; every other format gets the nearest whole number,
    // 44100.4 becoming 44100.
    return isAiff(*format) ? sampleRate : std::round(sampleRate);
}

std::unique_ptr<juce::AudioFormatWriter>
OutputFormat::createWriterFor(juce::OutputStream* stream, double sampleRate,
                              unsigned int numChannels) const
{
    // Since storedRate() is whole for every non-AIFF format, only AIFF can fail the rate test;
    // 32-bit integer output always fails the second test.
    const bool juceWrites = format->getPossibleBitDepths().contains(bitsPerSample) &&
                            (floatingPoint || bitsPerSample < 32) &&
                            isWholeNumber(storedRate(sampleRate));

    // For example, 32-bit integer WAV goes to Int32WavWriter, and AIFF at 44100.5 Hz goes to the
    // AIFF writer.
    if (!juceWrites)
        return isAiff(*format)
                   ? createAiffWriter(stream, sampleRate, numChannels, bitsPerSample, floatingPoint)
                   : createInt32WavWriter(stream, sampleRate, numChannels);

    return std::unique_ptr<juce::AudioFormatWriter>(format->createWriterFor(
        stream, storedRate(sampleRate), numChannels, bitsPerSample, metadata, 0));
}

OutputFormat chooseOutputFormat(InputFile& input, bool writeFloat, const juce::File& output)
{
    auto& inputFormat = input.getFormat();
    const auto& reader = input.getReader();
    OutputFormat chosen;

    if (writeFloat)
    {
        chosen.format = writesFloat(inputFormat)
                            ? &inputFormat
                            : input.getFormatManager().findFormatForFileExtension("wav");
        chosen.bitsPerSample = floatBits;
        chosen.floatingPoint = true;
    }
    else
    {
        chosen.format = &inputFormat;
        // Float input keeps 32-bit float where the format writes float or is AIFF; otherwise
        // bitsPerSample stays 0 and the check below fails.
        chosen.floatingPoint = reader.usesFloatingPointData;
        // Float AIFC is written by PcmFileWriter.
        chosen.bitsPerSample =
            chosen.floatingPoint ? (writesFloat(inputFormat) || isAiff(inputFormat) ? floatBits : 0)
                                 : depthHolding(inputFormat, (int)reader.bitsPerSample);

        if (chosen.bitsPerSample == 0)
            failOutput("cannot write " + juce::String(reader.bitsPerSample) + "-bit " +
                       getShortName(inputFormat) +
                       " files; use --float to write 32-bit float WAV instead");
    }

    // Metadata is carried over only when the format is unchanged, so a --float switch to WAV drops
    // it.
    if (chosen.format == &inputFormat)
        chosen.metadata = reader.metadataValues;

    const auto extensions = chosen.format->getFileExtensions();

    // Joined with semicolons, any one of the format's extensions is accepted; writing WAV to
    // "out.flac" fails here.
    if (!output.hasFileExtension(extensions.joinIntoString(";")))
        failOutput("the output is written as " + getShortName(*chosen.format) +
                   ": give it a name ending in " + extensions.joinIntoString(" or "));

    return chosen;
}

} // namespace Zor551Render
