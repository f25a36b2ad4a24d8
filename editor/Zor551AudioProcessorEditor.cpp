/*
 * Puts the panel in the plug-in window. The window takes its fixed size, then creates one
 * ZOR551UI, adds it at the back of the z-order and forwards the host's highlight and
 * component-to-parameter queries to it.
 */
#include "editor/Zor551AudioProcessorEditor.h"

#include "processor/Zor551AudioProcessor.h"

Zor551AudioProcessorEditor::Zor551AudioProcessorEditor(Zor551AudioProcessor& p,
                                                       VersionCheckSource versionSource)
    : juce::AudioProcessorEditor(p)
{
    setSize(300, 525);
    ui = std::make_unique<ZOR551UI>(p, std::move(versionSource));
    addAndMakeVisible(*ui, 0);
}

Zor551AudioProcessorEditor::~Zor551AudioProcessorEditor() = default;

void Zor551AudioProcessorEditor::paint(juce::Graphics&)
{
    // The main component covers the whole window and paints the panel itself.
}

void Zor551AudioProcessorEditor::setControlHighlight(ParameterControlHighlightInfo info)
{
    ui->highlightParameter(info);
}

int Zor551AudioProcessorEditor::getControlParameterIndex(juce::Component& component)
{
    return ui->getParameterIndexForComponent(&component);
}
