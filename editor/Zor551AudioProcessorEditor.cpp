#include "editor/Zor551AudioProcessorEditor.h"

#include "processor/Zor551AudioProcessor.h"

Zor551AudioProcessorEditor::Zor551AudioProcessorEditor(Zor551AudioProcessor& processor)
    : juce::AudioProcessorEditor(processor)
{
    setSize(300, 525);
}

Zor551AudioProcessorEditor::~Zor551AudioProcessorEditor() = default;

void Zor551AudioProcessorEditor::paint(juce::Graphics&) {}
