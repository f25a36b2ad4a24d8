#pragma once

#include "tools/render/PcmDataReader.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <optional>

namespace Zor551Render
{

// The audio file to render: a WAV, AIFF or FLAC file with one or two channels, recognised by
// its content. WAV and AIFF samples are read by PcmDataReader from wherever the file's chunks
// put them, as the format chunk before them describes them; JUCE's readers give the metadata
// (shown the lists' counts that their chunks hold, HeldCountStream.h) and read FLAC.
// The constructor throws RenderError with ExitCode::badInput when the file is missing, cannot
// be read, is in no supported format, has more than two channels, has samples of more than 32
// bits or float samples of other than 32, has format chunks that disagree or an RF64 data size
// below zero, holds no audio data that can be found, or holds none of the audio that its header
// promises. A file that holds only part of it is rendered as far as it goes, with a warning.
class InputFile
{
public:
    explicit InputFile(const juce::String& path);

    const juce::File& getFile() const noexcept { return file; }
    juce::AudioFormatReader& getReader() const noexcept { return *reader; }
    juce::AudioFormat& getFormat() const noexcept { return *format; }

    // The frames to render: those that the file holds, which may be fewer than the header's
    // count (the reader's lengthInSamples).
    juce::int64 getNumFrames() const noexcept { return numFrames; }

    // What the user should know about the file, such as a header that promises too much.
    const juce::StringArray& getWarnings() const noexcept { return warnings; }

    // Another reader of the same file, for reading it twice at once. Throws RenderError with
    // ExitCode::badInput if the file cannot be opened again.
    std::unique_ptr<juce::AudioFormatReader> createAnotherReader() const;

    // The formats the renderer reads and writes.
    juce::AudioFormatManager& getFormatManager() noexcept { return formatManager; }

private:
    std::unique_ptr<PcmDataReader> createPcmReader(const juce::AudioFormatReader& header) const;

    juce::File file;
    juce::AudioFormatManager formatManager;
    juce::AudioFormat* format = nullptr;
    std::unique_ptr<juce::AudioFormatReader> reader;
    std::optional<PcmDataLayout> pcmLayout; // WAV and AIFF only
    juce::int64 numFrames = 0;
    juce::StringArray warnings;
};

// An absolute file for a path typed by the user, relative to the working folder.
juce::File resolvePath(const juce::String& path);

} // namespace Zor551Render
