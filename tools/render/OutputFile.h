#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace Zor551Render
{

// The file the renderer writes. Everything goes to a hidden temporary file beside the output,
// which commit() renames onto the output in one step; until then the output path is not
// touched, and the temporary file is deleted if the object goes away without a commit.
class OutputFile
{
public:
    // Throws RenderError with ExitCode::badOutput when the output is a folder, its folder does
    // not exist, it is the input file (under any spelling or link), it exists and overwriting
    // is not allowed, or the temporary file cannot be created.
    OutputFile(const juce::String& path, const juce::File& input, bool overwrite);

    const juce::File& getFile() const noexcept { return file; }

    // A stream into the temporary file for an audio writer to own. Writes go straight to the
    // temporary file; failures are remembered and reported by commit().
    std::unique_ptr<juce::OutputStream> createStream();

    // Call after the writer is gone. Throws RenderError (ExitCode::renderFailed) if any write
    // failed, or (ExitCode::badOutput) if the output appeared meanwhile and may not be replaced.
    void commit();

private:
    juce::File file;
    bool overwrite;
    juce::TemporaryFile temporary;
    std::unique_ptr<juce::FileOutputStream> stream;
};

} // namespace Zor551Render
