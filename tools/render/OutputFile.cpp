#include "tools/render/OutputFile.h"

#include "tools/render/InputFile.h"
#include "tools/render/Interruption.h"
#include "tools/render/RenderError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace Zor551Render
{
namespace
{

[[noreturn]] void failOutput(const juce::String& message)
{
    throw RenderError(ExitCode::badOutput, message.toStdString());
}

// True when both paths lead to one file, through links or different spellings alike.
bool isSameFile(const juce::File& a, const juce::File& b)
{
    struct stat statA, statB;
    return ::stat(a.getFullPathName().toRawUTF8(), &statA) == 0 &&
           ::stat(b.getFullPathName().toRawUTF8(), &statB) == 0 && statA.st_dev == statB.st_dev &&
           statA.st_ino == statB.st_ino;
}

// Hands the writes of an audio writer, which deletes its stream, to a file stream that outlives
// it, so that the file's error state can still be read after the writer has finished.
class ForwardingOutputStream : public juce::OutputStream
{
public:
    explicit ForwardingOutputStream(juce::FileOutputStream& target) : destination(target) {}

    void flush() override { destination.flush(); }
    bool setPosition(juce::int64 newPosition) override
    {
        return destination.setPosition(newPosition);
    }
    juce::int64 getPosition() override { return destination.getPosition(); }
    bool write(const void* data, size_t numBytes) override
    {
        return destination.write(data, numBytes);
    }

private:
    juce::FileOutputStream& destination;
};

// True when the path names anything, a symbolic link to nothing included.
bool isTaken(const juce::File& file)
{
    return file.exists() || file.isSymbolicLink();
}

// rename() that refuses to replace an existing file when overwrite is false.
int renameOnto(const juce::File& from, const juce::File& to, bool overwrite)
{
    const auto source = from.getFullPathName().toStdString();
    const auto target = to.getFullPathName().toStdString();

    if (overwrite)
        return std::rename(source.c_str(), target.c_str());

    const int result =
        ::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);

    // File systems without the no-replace flag: check first, then rename.
    if (result != 0 && errno == EINVAL && !isTaken(to))
        return std::rename(source.c_str(), target.c_str());

    return result;
}

} // namespace

OutputFile::OutputFile(const juce::String& path, const juce::File& input, bool allowOverwrite)
    : file(resolvePath(path)), overwrite(allowOverwrite),
      temporary(file, juce::TemporaryFile::useHiddenFile)
{
    if (file.isDirectory())
        failOutput("the output '" + path + "' is a folder; give a file name");

    if (!file.getParentDirectory().isDirectory())
        failOutput("the output folder '" + file.getParentDirectory().getFullPathName() +
                   "' does not exist");

    if (isSameFile(file, input))
        failOutput("the output '" + path + "' is the input file; give another name");

    if (isTaken(file) && !overwrite)
        failOutput("the output '" + path + "' already exists; use --force to replace it");

    deleteOnInterruption(temporary.getFile());
    stream = std::make_unique<juce::FileOutputStream>(temporary.getFile());

    if (stream->failedToOpen())
        failOutput("cannot create a file in '" + file.getParentDirectory().getFullPathName() +
                   "': " + stream->getStatus().getErrorMessage());
}

std::unique_ptr<juce::OutputStream> OutputFile::createStream()
{
    return std::make_unique<ForwardingOutputStream>(*stream);
}

void OutputFile::commit()
{
    stream->flush();
    const auto status = stream->getStatus();
    stream.reset();

    if (status.failed())
        throw RenderError(ExitCode::renderFailed,
                          ("writing the output failed: " + status.getErrorMessage()).toStdString());

    ignoreInterruption(); // the output is complete: a signal from here on no longer undoes it

    if (renameOnto(temporary.getFile(), file, overwrite) != 0)
    {
        const int error = errno;

        if (error == EEXIST)
            failOutput("the output '" + file.getFullPathName() +
                       "' appeared while rendering; use --force to replace it");

        throw RenderError(ExitCode::renderFailed,
                          ("cannot rename the finished output onto '" + file.getFullPathName() +
                           "': " + juce::String(std::strerror(error)))
                              .toStdString());
    }
}

} // namespace Zor551Render
