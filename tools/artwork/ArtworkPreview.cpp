/*
 * Composes a preview of the editor face from the PNG files the artwork set writes, loading each
 * one by name from the directory. All drawing happens in editor coordinates under a single scale
 * transform, so the layout boxes are used unchanged and the output is the editor size times scale,
 * rounded. The panel halves go down first, then the buttons, LEDs, knobs and version label are
 * drawn over them.
 */
#include "ArtworkPreview.h"

#include "ArtworkLayout.h"
#include "processor/ParameterTable.h"
#include "processor/PluginIdentity.h"

namespace
{
using namespace ArtworkLayout;

juce::Image load(const juce::File& directory, const char* name)
{
    return juce::ImageFileFormat::loadFrom(directory.getChildFile(name));
}

void drawKnob(juce::Graphics& g, const juce::File& directory, const juce::String& prefix,
              Box bounds, float proportion)
{
    juce::Graphics::ScopedSaveState state(g);
    // From here on, coordinates are relative to the knob box's top-left, so the rotation pivot
    // below is the box centre, which matches the axis at the centre of each knob layer.
    g.addTransform(juce::AffineTransform::translation(bounds.getPosition().toFloat()));
    // The angle is (proportion - 0.5) × 1.65π: at 0.5 the pointer stands straight up, and 0 and 1
    // turn it about 148.5° to either side.
    const auto rotation = juce::AffineTransform::rotation(
        (proportion - 0.5f) * 6.6f * juce::MathConstants<float>::pi * 0.25f,
        (float)bounds.getWidth() * 0.5f, (float)bounds.getHeight() * 0.5f);

    for (int layer = 0; layer < 4; ++layer)
    {
        const auto image =
            load(directory, (prefix + "_knob_layer" + juce::String(layer) + ".png").toRawUTF8());
        // A save state for each layer keeps the rotation from carrying over into the next layer.
        juce::Graphics::ScopedSaveState layerState(g);

        // Only the grip (1) and cap (3) turn; the body and shading stay put, so the light falls
        // the same way at any setting.
        if (layer == 1 || layer == 3)
            g.addTransform(rotation);

        // drawImage composites with the current colour's opacity, so an opaque colour draws the
        // layer at full strength; drawWithin sets it for the same reason.
        g.setColour(juce::Colours::black);
        g.drawImage(image, 0, 0, bounds.getWidth(), bounds.getHeight(), 0, 0, image.getWidth(),
                    image.getHeight());
    }
}

void drawWithin(juce::Graphics& g, const juce::Image& image, Box bounds)
{
    g.setColour(juce::Colours::black);
    g.drawImageWithin(image, bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(),
                      juce::RectanglePlacement::centred);
}
} // namespace

juce::Image renderArtworkPreview(const juce::File& directory, float scale)
{
    juce::Image preview(juce::Image::RGB, juce::roundToInt(editorWidth * scale),
                        juce::roundToInt(editorHeight * scale), true);
    juce::Graphics g(preview);
    g.addTransform(juce::AffineTransform::scale(scale));
    g.fillAll(juce::Colours::black);

    g.setColour(juce::Colours::black);
    // Each half's panelHalfWidth x panelHeight source pixels are scaled into half the editor's
    // width and its full height.
    g.drawImage(load(directory, "left_panel.png"), 0, 0, editorWidth / 2, editorHeight, 0, 0,
                panelHalfWidth, panelHeight);
    g.drawImage(load(directory, "right_panel.png"), editorWidth / 2, 0, editorWidth / 2,
                editorHeight, 0, 0, panelHalfWidth, panelHeight);

    const auto raised = load(directory, "button_off.png");
    const auto pressed = load(directory, "button_on.png");
    const auto led = load(directory, "led.png");

    drawWithin(g, pressed, inButton);
    drawWithin(g, raised, hfButton);

    // Six dB of gain reduction: the first four meter LEDs lit; In on, HF off, listening to
    // the detector.
    for (size_t i = 0; i < meterLeds.size(); ++i)
        if (i < 4)
            drawWithin(g, led, meterLeds[i]);

    drawWithin(g, led, inLed);
    // Both knobs at their defaults.
    drawKnob(g, directory, "yellow", frequencyKnob,
             ParameterTable::parameter(ParameterTable::frequency).defaultValue);
    drawKnob(g, directory, "black", rangeKnob,
             ParameterTable::parameter(ParameterTable::range).defaultValue);

    g.setColour(juce::Colour(0xff636363));
    // The height is in editor units; the scale transform enlarges it along with everything else.
    g.setFont(10.1f);
    g.drawText(PluginIdentity::versionString, versionLabel.toFloat(), juce::Justification::centred,
               false);

    // Listen button 1 is the one drawn pressed, and its LED is the one lit below; the other listen
    // buttons are drawn raised.
    for (size_t i = 0; i < listenButtons.size(); ++i)
        drawWithin(g, i == 1 ? pressed : raised, listenButtons[i]);

    drawWithin(g, led, listenLeds[1]);
    return preview;
}
