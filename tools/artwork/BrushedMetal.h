#pragma once

#include <juce_graphics/juce_graphics.h>

// Dark brushed metal: fine horizontal grain (streaks that run along each row), a little
// row-to-row variation and pixel noise. The same seed gives the same picture.
namespace BrushedMetal
{
juce::Image render(int width, int height, juce::Colour base, juce::int64 seed);
}
