/*
 * Turns SIGINT, SIGTERM and SIGHUP into an immediate exit. One handler, installed for all three
 * signals, unlinks a path recorded beforehand, writes a fixed message with write(2) and calls
 * _exit. The path is copied into a static buffer ahead of time because the handler can make only
 * async-signal-safe calls. ignoreInterruption() later replaces the handler with SIG_IGN.
 */
#include "tools/render/Interruption.h"

#include "tools/render/RenderError.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace Zor551Render
{
namespace
{

constexpr int signalsToWatch[] = {SIGINT, SIGTERM, SIGHUP};

// What the handler needs, prepared beforehand: it may only call async-signal-safe functions.
char pathToDelete[4096] = {};
std::atomic<bool> hasPathToDelete{false};
bool errorIsTerminal = false;
static_assert(std::atomic<bool>::is_always_lock_free, "read from a signal handler");

void writeError(const char* text) noexcept
{
    auto length = std::strlen(text);

    // write() may take only part of the text, so the rest is retried; an error or a zero return
    // gives up silently.
    while (length > 0)
    {
        const auto written = ::write(STDERR_FILENO, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= (size_t)written;
    }
}

void exitNow(int) noexcept
{
    if (hasPathToDelete.load(std::memory_order_acquire))
        ::unlink(pathToDelete);

    // A progress line on the terminal has no line end yet.
    writeError(errorIsTerminal ? "\nzor551-render: interrupted; no output written\n"
                               : "zor551-render: interrupted; no output written\n");
    ::_exit((int)ExitCode::interrupted);
}

void setHandler(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    // The watched signals are blocked while the handler runs, so a second signal waits instead of
    // entering it again.
    sigemptyset(&action.sa_mask);
    for (const int signal : signalsToWatch)
        sigaddset(&action.sa_mask, signal); // one handler at a time

    for (const int signal : signalsToWatch)
        sigaction(signal, &action, nullptr);
}

} // namespace

void exitOnInterruption()
{
    // Decided here, before any signal can arrive, so the handler only reads a flag.
    errorIsTerminal = ::isatty(STDERR_FILENO) == 1;
    setHandler(exitNow);
}

void deleteOnInterruption(const juce::File& file)
{
    const auto path = file.getFullPathName().toStdString();

    // The path needs room for its terminating zero in the fixed buffer.
    if (path.size() >= sizeof pathToDelete)
        throw RenderError(ExitCode::badOutput, "the output's path is too long: " + path);

    // The flag is cleared while the buffer changes, so a signal arriving mid-copy unlinks nothing
    // rather than a half-written path.
    hasPathToDelete.store(false, std::memory_order_release);
    std::memcpy(pathToDelete, path.c_str(), path.size() + 1);
    hasPathToDelete.store(true, std::memory_order_release);
}

void ignoreInterruption()
{
    setHandler(SIG_IGN);
}

} // namespace Zor551Render
