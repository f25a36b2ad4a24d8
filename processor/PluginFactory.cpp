/*
 * Each call allocates a fresh Zor551AudioProcessor, which the caller must delete.
 */
#include "processor/PluginFactory.h"

#include "processor/Zor551AudioProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Zor551AudioProcessor();
}
