// Where the plug-in joins the processor and its editor: the factory that every format wrapper
// calls, and the processor's window, a Zor551AudioProcessorEditor.

#include "editor/Zor551AudioProcessorEditor.h"
#include "processor/PluginFactory.h"
#include "processor/Zor551AudioProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Zor551AudioProcessor();
}

juce::AudioProcessorEditor* Zor551AudioProcessor::createEditor()
{
    return new Zor551AudioProcessorEditor(*this);
}

bool Zor551AudioProcessor::hasEditor() const
{
    return true;
}
