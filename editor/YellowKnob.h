#pragma once

#include "editor/LayeredKnob.h"

/** The Frequency knob: a layered knob with a yellow cap and a dark pointer. */
class YellowKnob : public LayeredKnob
{
public:
    /** The name is not used: the knob's name stays empty. */
    explicit YellowKnob(const juce::String& componentName);
    ~YellowKnob() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(YellowKnob)
};
