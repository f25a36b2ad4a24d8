#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A push button drawn from two images: raised while its toggle state is off, pressed in
    while it is on. Hovering and holding the mouse do not change its look, and a click does
    not toggle it: its owner sets the toggle state from the parameter it edits. */
class BlackPushButton : public juce::Button
{
public:
    /** The button with the compiled-in black button images, at 600 x 400 until placed. */
    BlackPushButton();

    /** A button showing the given raised (off) and pressed (on) images. */
    BlackPushButton(juce::Image offImage, juce::Image onImage);

    ~BlackPushButton() override;

    void resized() override;
    void paintButton(juce::Graphics& g, bool isMouseOverButton, bool isButtonDown) override;

private:
    juce::Image offImage;
    juce::Image onImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BlackPushButton)
};
