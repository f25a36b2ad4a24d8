#pragma once

#include "editor/LayeredKnob.h"

/** The Range knob: a layered knob with a dark grey cap and a white pointer. */
class BlackKnob : public LayeredKnob
{
public:
    /** The name is not used: the knob's name stays empty. */
    explicit BlackKnob(const juce::String& componentName);
    ~BlackKnob() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BlackKnob)
};
