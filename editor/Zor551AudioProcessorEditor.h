#pragma once

#include "editor/ZOR551UI.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class Zor551AudioProcessor;

/** The plug-in window: a fixed 300 x 525 frame filled by one ZOR551UI. It passes the host's
    parameter highlights and its questions about which parameter a component controls on to
    that component's bindings. */
class Zor551AudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit Zor551AudioProcessorEditor(Zor551AudioProcessor& p,
                                        VersionCheckSource versionSource = {});
    ~Zor551AudioProcessorEditor() override;

    void paint(juce::Graphics& g) override;
    void setControlHighlight(ParameterControlHighlightInfo info) override;
    int getControlParameterIndex(juce::Component& component) override;

    /** The main component that does all the drawing and control work. */
    ZOR551UI& getUI() noexcept { return *ui; }

private:
    std::unique_ptr<ZOR551UI> ui;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Zor551AudioProcessorEditor)
};
