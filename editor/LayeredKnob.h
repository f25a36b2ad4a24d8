#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/** A rotary knob drawn as a stack of four images scaled over its bounds, bottom first: the
    body (still), the grip (turned with the value), the shading (still) and the cap with its
    pointer (turned). The pointer stands straight up in the middle of the range and sweeps
    from -148.5 to +148.5 degrees over it, whatever the slider's own rotary angles. */
class LayeredKnob : public juce::Slider
{
public:
    using Layers = std::array<juce::Image, 4>;

    explicit LayeredKnob(Layers layers);
    ~LayeredKnob() override;

    /** Loads the four compiled-in layers named prefix + "_layer0_png" ... "_layer3_png". */
    static Layers loadLayers(const juce::String& prefix);

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    /** The angle in radians that the turning layers are drawn at for a value's position 0...1
        in the range; 0 in the middle, clockwise positive. */
    static float angleForProportion(float proportion) noexcept;

    Layers knobLayers;
    float proportion = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LayeredKnob)
};
