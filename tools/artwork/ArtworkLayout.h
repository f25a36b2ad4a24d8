#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// Where the editor places its controls (in editor pixels) and the shapes of the pictures that
// sit over the panel, so the panel's holes, LED marks and scales land under the controls.
// The panel art is drawn at twice the editor's size: an editor point p is panel pixel 2p.
namespace ArtworkLayout
{
using Box = juce::Rectangle<int>;

constexpr float artScale = 2.0f;

constexpr int editorWidth = 300;
constexpr int editorHeight = 525;
constexpr int panelHalfWidth = 300;
constexpr int panelHeight = 1050;

const std::array<Box, 3> listenLeds{Box(270, 91, 20, 20), Box(270, 141, 20, 20),
                                    Box(270, 190, 20, 20)};
const std::array<Box, 3> listenButtons{Box(235, 85, 35, 40), Box(235, 135, 35, 40),
                                       Box(235, 186, 35, 40)};
const Box inButton(85, 42, 35, 40);
const Box hfButton(85, 166, 35, 40);
const std::array<Box, 10> meterLeds{
    Box(29, 38, 20, 20),  Box(29, 59, 20, 20),  Box(29, 79, 20, 20),  Box(28, 99, 20, 20),
    Box(29, 119, 20, 20), Box(29, 140, 20, 20), Box(29, 161, 20, 20), Box(29, 181, 20, 20),
    Box(29, 201, 20, 20), Box(29, 221, 20, 20)};
const Box inLed(104, 79, 20, 20);
const Box hfLed(104, 201, 20, 20);
const Box frequencyKnob(36, 246, 100, 100);
const Box rangeKnob(37, 356, 100, 100);
const Box versionLabel(153, 8, 62, 24);
const Box newVersionLink(149, 479, 150, 21);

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
