/*
 * Checks that BlackPushButton paints its second image while toggled on and its first otherwise,
 * whatever the hover and press state. The image is scaled to fit the bounds and centred. A click
 * reaches listeners without toggling the button. Solid 70 x 80 images in two colours make the
 * chosen image, and where it lands, readable from single pixels. A default-constructed button must
 * still draw opaque raised and pressed looks that differ.
 */
#include "EditorTestSupport.h"

#include "editor/BlackPushButton.h"

#include <gtest/gtest.h>

namespace
{
const auto offColour = juce::Colours::red;
const auto onColour = juce::Colours::lime;

juce::Image solid(juce::Colour colour)
{
    // The image is created cleared, then filled opaque over its whole bounds.
    juce::Image image(juce::Image::ARGB, 70, 80, true);
    image.clear(image.getBounds(), colour);
    return image;
}

juce::Colour paintedPixel(BlackPushButton& button, bool over, bool down, int x, int y)
{
    juce::Image image(juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g(image);
    // A translucent white current colour is set first, so any fill using it would tint the pixels
    // checked against the exact image colour.
    g.setColour(juce::Colours::white.withAlpha(0.1f));
    button.paintButton(g, over, down);
    return image.getPixelAt(x, y);
}

struct LookCase
{
    bool toggledOn;
    bool over;
    bool down;
};

std::ostream& operator<<(std::ostream& out, const LookCase& c)
{
    return out << (c.toggledOn ? "on" : "off") << (c.over ? ", over" : "")
               << (c.down ? ", down" : "");
}

class BlackPushButtonLook : public ::testing::TestWithParam<LookCase>
{
};

TEST_P(BlackPushButtonLook, ShowsThePressedImageExactlyWhileToggledOn)
{
    const auto& c = GetParam();
    BlackPushButton button(solid(offColour), solid(onColour));
    button.setSize(35, 40);
    button.setToggleState(c.toggledOn, juce::dontSendNotification);

    // Only the toggle state picks the colour; hover and press must not change it.
    const auto expected = c.toggledOn ? onColour : offColour;
    EXPECT_EQ(paintedPixel(button, c.over, c.down, 17, 20), expected);

    // The image fills the 35 x 40 bounds at half size, up to the blending of its edges.
    for (const auto corner : {juce::Point<int>(0, 0), juce::Point<int>(34, 39)})
    {
        const auto edge = paintedPixel(button, c.over, c.down, corner.x, corner.y);
        // 70 x 80 at half size is exactly 35 x 40. Edge blending may lower the alpha slightly, so
        // the colour is compared with alpha forced opaque.
        EXPECT_GT(edge.getAlpha(), 240);
        EXPECT_EQ(edge.withAlpha(1.0f), expected) << corner.toString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    AllMouseStates, BlackPushButtonLook,
    ::testing::Values(LookCase{false, false, false}, LookCase{false, true, false},
                      LookCase{false, true, true}, LookCase{true, false, false},
                      LookCase{true, true, false}, LookCase{true, true, true}));

TEST(BlackPushButton, FitsItsImageCentredIntoTheConstructedSixHundredByFourHundred)
{
    BlackPushButton button(solid(offColour), solid(onColour));
    // The constructor itself sets a 600 x 400 size.
    ASSERT_EQ(button.getBounds(), juce::Rectangle<int>(0, 0, 600, 400));

    const auto image = snapshotOf(button);

    // 70 x 80 scaled by five: 350 x 400 at x 125.
    for (const auto x : {127, 300, 472})
        EXPECT_EQ(image.getPixelAt(x, 200), offColour) << x;

    for (const auto y : {1, 398})
        EXPECT_EQ(image.getPixelAt(300, y), offColour) << y;

    // The image covers columns 125 to 474. Columns 122 and 478 sit a few pixels outside it to stay
    // clear of blended edges, and must be transparent.
    for (const auto x : {0, 122, 478, 599})
        EXPECT_EQ(image.getPixelAt(x, 200).getAlpha(), 0) << x;
}

TEST(BlackPushButton, KeepsNoNameAndDoesNotToggleWhenClicked)
{
    BlackPushButton button;
    EXPECT_TRUE(button.getName().isEmpty());
    // Clicking does not toggle the button, so its toggle state changes only through
    // setToggleState.
    EXPECT_FALSE(button.getClickingTogglesState());

    struct ClickCounter : juce::Button::Listener
    {
        void buttonClicked(juce::Button*) override { ++clicks; }
        int clicks = 0;
    } counter;

    button.setSize(35, 40);
    button.addListener(&counter);
    button.triggerClick();
    // triggerClick delivers the click through the message loop, so the loop is pumped until the
    // listener sees it.
    ASSERT_TRUE(pumpUntil([&] { return counter.clicks == 1; }));
    EXPECT_FALSE(button.getToggleState());
    button.removeListener(&counter);
}

TEST(BlackPushButton, DrawsTheCompiledInImages)
{
    BlackPushButton button;
    button.setSize(35, 40);

    const auto off = snapshotOf(button);
    button.setToggleState(true, juce::dontSendNotification);
    const auto on = snapshotOf(button);

    // The centre pixel must be nearly opaque in both states, so both images actually drew.
    EXPECT_GT(off.getPixelAt(17, 17).getAlpha(), 200);
    EXPECT_GT(on.getPixelAt(17, 17).getAlpha(), 200);

    bool differ = false;

    // The scan stops at the first pixel that differs.
    for (int y = 0; y < 40 && !differ; ++y)
        for (int x = 0; x < 35 && !differ; ++x)
            differ = off.getPixelAt(x, y) != on.getPixelAt(x, y);

    EXPECT_TRUE(differ) << "raised and pressed look different";
}
} // namespace
