#pragma once

#include <atomic>

namespace Zor551Render
{

// Set by SIGINT, SIGTERM and SIGHUP once watchForInterruption() has run, so the render can stop and
// clean up instead of dying with a temporary file left behind.
const std::atomic<bool>& watchForInterruption();

// Throws RenderError with ExitCode::interrupted once the flag is set.
void throwIfInterrupted(const std::atomic<bool>& stopRequested);

} // namespace Zor551Render
