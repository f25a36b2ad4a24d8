/*
 * Loads the four layer images and paints them scaled over the knob, the second and fourth turned
 * by an angle taken from the value's place in the range. The turn is added, undone by its inverse
 * for the still shading, then added again, all between saving and restoring the graphics state.
 */
#include "editor/LayeredKnob.h"

#include "editor/EditorImages.h"

LayeredKnob::LayeredKnob(Layers layers) : knobLayers(std::move(layers))
{
    setSize(100, 100);
}

LayeredKnob::~LayeredKnob() = default;

LayeredKnob::Layers LayeredKnob::loadLayers(const juce::String& prefix)
{
    Layers layers;

    // A missing resource leaves that layer null, and a null layer draws nothing.
    for (size_t i = 0; i < layers.size(); ++i)
        layers[i] = loadEditorImage((prefix + "_layer" + juce::String(i) + "_png").toRawUTF8());

    return layers;
}

float LayeredKnob::angleForProportion(float proportion) noexcept
{
    // At proportion 1 this is 0.5 x 6.6 = 3.3 quarter-turns, 3.3 x pi/4 ≈ 2.59 radians or 148.5
    // degrees; at 0 it is the negative of that.
    const float turns = (proportion - 0.5f) * 6.6f;
    return static_cast<float>(turns * juce::MathConstants<double>::pi * 0.25);
}

void LayeredKnob::paint(juce::Graphics& g)
{
    // The value's place in the range, 0 at the minimum and 1 at the maximum, recomputed on every
    // paint.
    proportion = static_cast<float>((getValue() - getMinimum()) / (getMaximum() - getMinimum()));

    const auto width = getWidth();
    const auto height = getHeight();

    const auto drawLayer = [&](const juce::Image& layer)
    {
        g.setColour(juce::Colours::black);
        g.drawImage(layer, 0, 0, width, height, 0, 0, layer.getWidth(), layer.getHeight());
    };

    const auto turn = juce::AffineTransform::rotation(angleForProportion(proportion),
                                                      static_cast<float>(width) * 0.5f,
                                                      static_cast<float>(height) * 0.5f);

    g.saveState();
    drawLayer(knobLayers[0]);
    g.addTransform(turn);
    drawLayer(knobLayers[1]);
    g.addTransform(turn.inverted());
    drawLayer(knobLayers[2]);
    g.addTransform(turn);
    drawLayer(knobLayers[3]);
    g.restoreState();
}

void LayeredKnob::resized()
{
    // The knob has no value box or other parts to lay out.
}
