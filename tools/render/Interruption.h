#pragma once

#include <juce_core/juce_core.h>

namespace Zor551Render
{

// From this call on, SIGINT, SIGTERM and SIGHUP end the program at once, whatever it is doing
// (reading a file's header, creating the writer, rendering, waiting for the meter): the handler
// deletes the file named by deleteOnInterruption(), says "interrupted; no output written" on
// standard error and exits with ExitCode::interrupted. A flag that the render polls could not
// stop work inside a library call, such as a writer that spends minutes on a file's metadata.
void exitOnInterruption();

// The file that an interruption deletes before the program exits: the output's temporary
// file. Name it before it is created, so that no moment is left when it exists unnamed.
void deleteOnInterruption(const juce::File& file);

// From here on the signals are ignored: the finished output is being put in place, and the
// program ends as if it had come a moment earlier than the signal.
void ignoreInterruption();

} // namespace Zor551Render
