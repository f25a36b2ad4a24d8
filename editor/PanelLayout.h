#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** Where the editor's children sit on its 300 x 525 panel, in editor pixels. The panel's art
    (tools/artwork) is drawn around the same boxes, so that its holes, LED marks and scales lie
    under the controls. */
namespace PanelLayout
{
using Box = juce::Rectangle<int>;

constexpr int width = 300;
constexpr int height = 525;

inline const std::array<Box, 3> listenLeds{Box(270, 91, 20, 20), Box(270, 141, 20, 20),
                                           Box(270, 190, 20, 20)};
inline const Box inButton(85, 42, 35, 40);
inline const Box hfButton(85, 166, 35, 40);
inline const std::array<Box, 10> meterLeds{
    Box(29, 38, 20, 20),  Box(29, 59, 20, 20),  Box(29, 79, 20, 20),  Box(28, 99, 20, 20),
    Box(29, 119, 20, 20), Box(29, 140, 20, 20), Box(29, 161, 20, 20), Box(29, 181, 20, 20),
    Box(29, 201, 20, 20), Box(29, 221, 20, 20)};
inline const Box inLed(104, 79, 20, 20);
inline const Box hfLed(104, 201, 20, 20);
inline const Box frequencyKnob(36, 246, 100, 100);
inline const Box rangeKnob(37, 356, 100, 100);
inline const Box versionLabel(153, 8, 62, 24);
inline const Box newVersionLink(149, 479, 150, 21);
inline const std::array<Box, 3> listenButtons{Box(235, 85, 35, 40), Box(235, 135, 35, 40),
                                              Box(235, 186, 35, 40)};
} // namespace PanelLayout
