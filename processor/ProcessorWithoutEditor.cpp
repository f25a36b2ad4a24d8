// The processor in a program without the editor, such as the command-line renderer. It offers
// no editor, consistently with JUCE's createEditorIfNeeded(), which expects hasEditor() to be
// true exactly when createEditor() gives one.

#include "processor/PluginFactory.h"
#include "processor/Zor551AudioProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Zor551AudioProcessor();
}

juce::AudioProcessorEditor* Zor551AudioProcessor::createEditor()
{
    return nullptr;
}

bool Zor551AudioProcessor::hasEditor() const
{
    return false;
}
