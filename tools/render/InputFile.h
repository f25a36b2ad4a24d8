#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace Zor551Render
{

// The audio file to render: a WAV, AIFF or FLAC file with one or two channels, recognised by
// its content. The constructor throws RenderError with ExitCode::badInput when the file is
// missing, cannot be read, is in no supported format or has more than two channels.
class InputFile
{
public:
    explicit InputFile(const juce::String& path);

    const juce::File& getFile() const noexcept { return file; }
    juce::AudioFormatReader& getReader() const noexcept { return *reader; }
    juce::AudioFormat& getFormat() const noexcept { return *format; }

    // The formats the renderer reads and writes.
    juce::AudioFormatManager& getFormatManager() noexcept { return formatManager; }

private:
    juce::File file;
    juce::AudioFormatManager formatManager;
    juce::AudioFormat* format = nullptr;
    std::unique_ptr<juce::AudioFormatReader> reader;
};

// An absolute file for a path typed by the user, relative to the working folder.
juce::File resolvePath(const juce::String& path);

} // namespace Zor551Render
