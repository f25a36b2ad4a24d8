#pragma once

#include <juce_graphics/juce_graphics.h>

// Small hardware pieces painted onto the panel: screws, rivets, the holes the push buttons sit in
// and recessed windows.
namespace PanelParts
{
void drawScrew(juce::Graphics& g, juce::Point<float> centre, float slotAngle);
void drawRivet(juce::Graphics& g, juce::Point<float> centre, float radius);
void drawButtonHole(juce::Graphics& g, juce::Point<float> centre);
void drawRecess(juce::Graphics& g, juce::Rectangle<float> area, float cornerSize);
void drawEngravedLine(juce::Graphics& g, juce::Line<float> line);
} // namespace PanelParts
