#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's face put together from the embedded PNG files the way the editor draws them:
// both panel halves at half size, the controls at their layout bounds (knobs at a few values,
// some buttons pressed, some LEDs lit), enlarged by `scale` for a close look.
juce::Image renderArtworkPreview(const juce::File& artworkDirectory, float scale);
