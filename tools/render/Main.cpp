// zor551-render: a command-line host that de-esses an audio file with the ZOR551 processor.

#include "processor/Zor551AudioProcessor.h"
#include "tools/render/CommandLine.h"
#include "tools/render/FileRenderer.h"
#include "tools/render/GainReductionMeter.h"
#include "tools/render/InputFile.h"
#include "tools/render/Interruption.h"
#include "tools/render/OutputFile.h"
#include "tools/render/OutputFormat.h"
#include "tools/render/ParameterSettings.h"
#include "tools/render/RenderError.h"
#include "tools/render/RenderSummary.h"
#include "tools/render/TerminalProgress.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace Zor551Render
{
namespace
{

std::unique_ptr<Zor551AudioProcessor> createProcessor()
{
    // createPluginFilter() returns a plain AudioProcessor. Ownership moves to the typed pointer
    // only after the cast succeeds, so a failed cast still deletes the object.
    std::unique_ptr<juce::AudioProcessor> created(createPluginFilter());
    auto* processor = dynamic_cast<Zor551AudioProcessor*>(created.get());

    if (processor == nullptr)
        throw RenderError(ExitCode::renderFailed, "the plug-in could not be created");

    created.release();
    return std::unique_ptr<Zor551AudioProcessor>(processor);
}

std::unique_ptr<juce::AudioFormatWriter>
createWriter(OutputFile& output, const OutputFormat& format, const juce::AudioFormatReader& reader)
{
    auto stream = output.createStream();
    auto writer = format.createWriterFor(stream.get(), reader.sampleRate, reader.numChannels);

    if (writer == nullptr)
        throw RenderError(
            ExitCode::badOutput,
            ("cannot write " + format.describe(reader.sampleRate, (int)reader.numChannels))
                .toStdString());

    // Released only once the writer exists: when createWriterFor() fails, the unique_ptr still
    // deletes the stream.
    stream.release(); // now owned by the writer
    return writer;
}

void printWarning(const juce::String& text)
{
    std::cerr << "zor551-render: warning: " << text << "\n";
}

int run(const juce::StringArray& arguments)
{
    const auto options = parseCommandLine(arguments);

    if (options.showHelp)
    {
        std::cout << getUsageText();
        return (int)ExitCode::success;
    }

    // From here on Ctrl-C ends the program at once, leaving no temporary file behind.
    exitOnInterruption();
    auto processor = createProcessor();
    applySettings(*processor, options);
    // A twin with the same settings that the summary's meter reads (GainReductionMeter.h).
    auto meterProcessor = createProcessor();
    applySettings(*meterProcessor, options);

    InputFile input(options.inputPath);
    auto& reader = input.getReader();
    // A second reader, so the meter can read the file while the renderer reads it through the
    // first.
    const auto meterReader = input.createAnotherReader();

    for (const auto& warning : input.getWarnings())
        printWarning(warning);

    // Created after the input is opened, because it refuses an output that is the input file
    // itself.
    OutputFile output(options.outputPath, input.getFile(), options.overwrite);
    const auto format = chooseOutputFormat(input, options.writeFloat, output.getFile());
    auto writer = createWriter(output, format, reader);

    // Differs only for a fractional rate in a non-AIFF format, since storedRate() rounds it:
    // 44100.4 Hz is stated as 44100 Hz.
    if (format.storedRate(reader.sampleRate) != reader.sampleRate)
        printWarning("the input's sample rate, " + juce::String(reader.sampleRate) +
                     " Hz, is no whole number, which " + getShortName(*format.format) +
                     " files cannot store; the output states " +
                     juce::String((juce::int64)format.storedRate(reader.sampleRate)) + " Hz");

    // gainReduction and the non-finite count are filled in after rendering.
    RenderSummary summary{options.inputPath,
                          options.outputPath,
                          format.describe(reader.sampleRate, (int)reader.numChannels),
                          reader.sampleRate,
                          {},
                          0};
    {
        // The inner block destroys the meter, progress line and renderer before the writer is
        // closed and the output committed.
        GainReductionMeter meter(
            *meterProcessor, [&meterProcessor] { return meterProcessor->getGainReductionDb(); },
            *meterReader, input.getNumFrames());
        TerminalProgress progress("Rendering " + input.getFile().getFileName());
        FileRenderer renderer(*processor, {[&progress](double done) { progress.update(done); }});
        // render() returns how many input samples were NaN or infinite, which decides the warning
        // below.
        summary.numNonFiniteInputSamples =
            renderer.render(reader, input.getNumFrames(), *writer, options.blockSize);
        summary.gainReduction = meter.getResult();
    }

    if (summary.numNonFiniteInputSamples > 0)
        printWarning(juce::String(summary.numNonFiniteInputSamples) +
                     " input samples are NaN or infinite; the output may be NaN or silent from "
                     "each of them to the end of its block");

    // The writer must go before commit(), which reads the temporary file's error state and renames
    // the file.
    writer.reset(); // finishes the file: headers, last frames
    // commit() ignores further signals, so an interruption after this point no longer deletes the
    // output.
    output.commit();
    std::cout << formatSummary(summary);
    return (int)ExitCode::success;
}

} // namespace
} // namespace Zor551Render

int main(int argc, char* argv[])
{
    using namespace Zor551Render;
    // Keeps JUCE's runtime alive for the whole of main, including the catch blocks.
    const juce::ScopedJuceInitialiser_GUI juceRuntime;

    try
    {
        // File names and values come as UTF-8, as the system's file names are spelled.
        juce::StringArray arguments;
        for (int i = 1; i < argc; ++i)
            arguments.add(juce::String::fromUTF8(argv[i]));

        return run(arguments);
    }
    catch (const RenderError& error)
    {
        std::cerr << "zor551-render: " << error.what() << "\n";

        // Only usage errors point to the help text.
        if (error.getExitCode() == ExitCode::usage)
            std::cerr << "Try 'zor551-render --help'.\n";

        return (int)error.getExitCode();
    }
    catch (const std::exception& error)
    {
        // Any other exception, such as one from JUCE or the standard library, exits as a failed
        // render.
        std::cerr << "zor551-render: " << error.what() << "\n";
        return (int)ExitCode::renderFailed;
    }
}
