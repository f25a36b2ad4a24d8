#pragma once

#include <juce_graphics/juce_graphics.h>

// The LED: a lit red lens with its glow on a transparent 40 x 40 ground, and the dark mark the
// panel shows under it while it is off. Both share one lens size so the lit LED covers the mark.
namespace LedArt
{
juce::Image lit();

// Draws the unlit LED in its bezel, centred at `centre`, at the LED image's scale.
void drawDarkMark(juce::Graphics& g, juce::Point<float> centre);
} // namespace LedArt
