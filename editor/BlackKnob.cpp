/*
 * Builds the Range knob from the compiled-in black_knob layer images.
 */
#include "editor/BlackKnob.h"

BlackKnob::BlackKnob(const juce::String&) : LayeredKnob(loadLayers("black_knob")) {}

BlackKnob::~BlackKnob() = default;
