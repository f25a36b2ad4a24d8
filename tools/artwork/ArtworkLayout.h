#pragma once

#include "editor/PanelLayout.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

// Where the editor places its controls (in editor pixels, from the editor's own layout) and the
// shapes of the pictures that sit over the panel, so the panel's holes, LED marks and scales
// land under the controls.
// The panel art is drawn at twice the editor's size: an editor point p is panel pixel 2p.
namespace ArtworkLayout
{
using Box = PanelLayout::Box;

constexpr float artScale = 2.0f;

constexpr int editorWidth = PanelLayout::width;
constexpr int editorHeight = PanelLayout::height;
constexpr int panelHalfWidth = 300;
constexpr int panelHeight = 1050;

using PanelLayout::frequencyKnob;
using PanelLayout::hfButton;
using PanelLayout::hfLed;
using PanelLayout::inButton;
using PanelLayout::inLed;
using PanelLayout::listenButtons;
using PanelLayout::listenLeds;
using PanelLayout::meterLeds;
using PanelLayout::newVersionLink;
using PanelLayout::rangeKnob;
using PanelLayout::versionLabel;

// Knob layers: 200 x 200, axis at the centre.
constexpr int knobSize = 200;
constexpr float knobBodyRadius = 64.0f;
constexpr float knobCapRadius = 43.0f;

// Push buttons: 70 x 80, the round button in the upper part, its shadow below.
constexpr int buttonWidth = 70;
constexpr int buttonHeight = 80;
constexpr float buttonCentreY = 32.0f;
constexpr float buttonBezelRadius = 31.0f;

// The LED: 40 x 40, its lens centred.
constexpr int ledSize = 40;
constexpr float ledLensRadius = 11.0f;

// Centre of an editor box on the full panel (both halves side by side).
inline juce::Point<float> panelCentre(Box box)
{
    return box.toFloat().getCentre() * artScale;
}

// Centre of a push button's round cap on the full panel.
inline juce::Point<float> buttonCentre(Box box)
{
    return {(float)box.getX() * artScale + (float)buttonWidth * 0.5f,
            (float)box.getY() * artScale + buttonCentreY};
}
} // namespace ArtworkLayout
