#pragma once

#include <juce_core/juce_core.h>

namespace Zor551Render
{

// A percentage line on stderr, rewritten in place as the render goes on; silent when stderr
// is not a terminal, so logs and pipes get only the summary.
class TerminalProgress
{
public:
    explicit TerminalProgress(const juce::String& label);
    ~TerminalProgress();

    // fractionDone from 0 to 1; the line changes only when the whole percentage does.
    void update(double fractionDone);

private:
    juce::String label;
    bool enabled;
    int shownPercent = -1;

    JUCE_DECLARE_NON_COPYABLE(TerminalProgress)
};

} // namespace Zor551Render
