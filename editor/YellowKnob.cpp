/*
 * Builds the Frequency knob from the compiled-in yellow_knob layer images.
 */
#include "editor/YellowKnob.h"

YellowKnob::YellowKnob(const juce::String&) : LayeredKnob(loadLayers("yellow_knob")) {}

YellowKnob::~YellowKnob() = default;
