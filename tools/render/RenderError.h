#pragma once

#include <stdexcept>
#include <string>

namespace Zor551Render
{

// The renderer's exit codes: each kind of failure has its own, so scripts can tell them apart.
enum class ExitCode : int
{
    success = 0,
    renderFailed = 1, // reading, processing or writing failed part-way
    usage = 2,        // unknown option, missing or bad value, wrong number of file names
    badInput = 3,     // missing, unreadable or unsupported input, too many channels
    badOutput = 4,    // output is the input, already exists, or cannot be created
    interrupted = 130 // stopped by SIGINT, SIGTERM or SIGHUP
};

// A failure that ends the program with a message and an exit code.
class RenderError : public std::runtime_error
{
public:
    RenderError(ExitCode code, const std::string& message)
        : std::runtime_error(message), exitCode(code)
    {
    }

    ExitCode getExitCode() const noexcept { return exitCode; }

private:
    ExitCode exitCode;
};

} // namespace Zor551Render
