#pragma once

#include <juce_graphics/juce_graphics.h>

// The 70 x 80 push-button pictures: a round black button in a dark bezel, standing out with a
// long soft shadow (raised) or pushed in with a short one (pressed).
namespace ButtonArt
{
juce::Image raised();
juce::Image pressed();
} // namespace ButtonArt
