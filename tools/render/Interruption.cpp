#include "tools/render/Interruption.h"

#include "tools/render/RenderError.h"

#include <csignal>

namespace Zor551Render
{
namespace
{

std::atomic<bool> interruptionRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void requestInterruption(int)
{
    interruptionRequested.store(true);
}

} // namespace

const std::atomic<bool>& watchForInterruption()
{
    struct sigaction action = {};
    action.sa_handler = requestInterruption;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    return interruptionRequested;
}

void throwIfInterrupted(const std::atomic<bool>& stopRequested)
{
    if (stopRequested.load())
        throw RenderError(ExitCode::interrupted, "interrupted; no output written");
}

} // namespace Zor551Render
