#include "editor/BlackPushButton.h"

#include "editor/EditorImages.h"

BlackPushButton::BlackPushButton()
    : BlackPushButton(loadEditorImage("button_off_png"), loadEditorImage("button_on_png"))
{
}

BlackPushButton::BlackPushButton(juce::Image offImageToUse, juce::Image onImageToUse)
    : juce::Button({}), offImage(std::move(offImageToUse)), onImage(std::move(onImageToUse))
{
    setSize(600, 400);
}

BlackPushButton::~BlackPushButton() = default;

void BlackPushButton::resized()
{
    // The button has no parts to lay out: its image is fitted into its bounds when painted.
}

void BlackPushButton::paintButton(juce::Graphics& g, bool, bool)
{
    const auto& image = getToggleState() ? onImage : offImage;
    g.setColour(juce::Colours::black);
    g.drawImageWithin(image, 0, 0, getWidth(), getHeight(), juce::RectanglePlacement::centred);
}
