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

    RendererProcess(const std::vector<std::string>& arguments, const std::string& workingDirectory,
                    bool errorOnTerminal = false);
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
