#pragma once

#include <juce_graphics/juce_graphics.h>

// The four 200 x 200 layers of a knob, each centred on the knob's axis: the body and the
// shading stay still, the grip and the cap turn with the value (the cap's pointer straight up).
namespace KnobArt
{
juce::Image body();
juce::Image grip();
juce::Image shading();
juce::Image cap(juce::Colour capColour, juce::Colour pointerColour);

inline const juce::Colour yellowCap{0xffe8b923};
inline const juce::Colour yellowCapPointer{0xff141414};
inline const juce::Colour blackCap{0xff2e2f32};
inline const juce::Colour blackCapPointer{0xfff4f4f0};
} // namespace KnobArt
