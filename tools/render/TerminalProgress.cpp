#include "tools/render/TerminalProgress.h"

#include <cstdio>
#include <unistd.h>

namespace Zor551Render
{

TerminalProgress::TerminalProgress(const juce::String& text)
    : label(text), enabled(::isatty(STDERR_FILENO) == 1)
{
}

TerminalProgress::~TerminalProgress()
{
    // End the line, so that what follows (summary or error) starts on a fresh one.
    if (enabled && shownPercent >= 0)
        std::fputs("\n", stderr);
}

void TerminalProgress::update(double fractionDone)
{
    const int percent = juce::jlimit(0, 100, (int)(fractionDone * 100.0));

    if (!enabled || percent == shownPercent)
        return;

    shownPercent = percent;
    std::fprintf(stderr, "\r%s: %3d%%", label.toRawUTF8(), percent);
    std::fflush(stderr);
}

} // namespace Zor551Render
