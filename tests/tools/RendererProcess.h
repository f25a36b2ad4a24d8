#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// The built zor551-render run as a child process, with its standard output and error captured.
// Standard error goes to a pipe, or to a pseudo-terminal to look like an interactive session.
class RendererProcess
{
public:
    struct Result
    {
        int exitCode = -1; // 128 + signal number when a signal ended the process
        std::string out;
        std::string err;
    };

    struct Setup
    {
        bool errorOnTerminal = false;
        // Runs without the superuser's permission to read and write any file, so that file
        // permissions hold for tests running as root too.
        bool withoutFileAccessOverride = false;
        // When not 0, writing a file beyond this many bytes fails, as on a full disk.
        long maximumFileSize = 0;
    };

    // The exit code of a child that could not be set up as asked.
    static constexpr int setupFailed = 126;

    RendererProcess(const std::vector<std::string>& arguments, const std::string& workingDirectory,
                    Setup setup);
    ~RendererProcess();

    // Reads standard error until it contains text; false if the process closed it first.
    bool waitForError(const std::string& text);

    void sendSignal(int signalNumber);

    // Reads both outputs to their end and waits for the exit.
    Result finish();

private:
    bool readSome(); // false once both outputs are closed

    pid_t pid = -1;
    int outFd = -1;
    int errFd = -1;
    Result result;
};

RendererProcess::Result runRenderer(const std::vector<std::string>& arguments,
                                    const std::string& workingDirectory);
