/*
 * Hands the saved program number to a Zor551AudioProcessor; any other processor is left as it was.
 */
#include "Vst3ProgramNumber.h"

#include "processor/Zor551AudioProcessor.h"

void restoreVst3ProgramNumber(juce::AudioProcessor& processor, int program)
{
    if (auto* plugin = dynamic_cast<Zor551AudioProcessor*>(&processor))
        plugin->restoreCurrentProgram(program);
}
