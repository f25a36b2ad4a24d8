#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class Zor551AudioProcessor;

/** The plug-in window: a fixed 300 x 525 frame. */
class Zor551AudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit Zor551AudioProcessorEditor(Zor551AudioProcessor& processor);
    ~Zor551AudioProcessorEditor() override;

    void paint(juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Zor551AudioProcessorEditor)
};
