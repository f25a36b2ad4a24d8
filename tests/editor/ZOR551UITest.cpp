/*
 * Tests the main panel (ui), the editor frame that holds it and the processor behind it, all taken
 * from EditorFixture. ZOR551UITest checks the panel's children: their z-order, their fixed bounds,
 * their state before any refresh, the state they take from the processor at the first refresh, and
 * the painted background against the two panel images. EditorWindowTest checks the frame: that it
 * holds only the panel, that each createEditor call builds an independent editor, which parameter
 * index each control reports to the host, and the marks drawn for parameters the host highlights.
 */
#include "EditorFixture.h"

#include "editor/EditorImages.h"
#include "processor/RangeParameter.h"

namespace
{
// An empty subclass, so these tests run on EditorFixture's setup under their own suite name.
class ZOR551UITest : public EditorFixture
{
};

TEST_F(ZOR551UITest, HoldsEveryChildInItsZOrder)
{
    // Listed back to front, the order JUCE keeps children in: index 0 is painted first, and the
    // listen buttons come last, so they are painted above everything else and hit-tested first.
    const std::vector<juce::Component*> expected{ui.listenLeds[0].get(),
                                                 ui.listenLeds[1].get(),
                                                 ui.listenLeds[2].get(),
                                                 ui.inButton.get(),
                                                 ui.hfButton.get(),
                                                 ui.meterLeds[0].get(),
                                                 ui.meterLeds[1].get(),
                                                 ui.meterLeds[2].get(),
                                                 ui.meterLeds[3].get(),
                                                 ui.meterLeds[4].get(),
                                                 ui.meterLeds[5].get(),
                                                 ui.meterLeds[6].get(),
                                                 ui.meterLeds[7].get(),
                                                 ui.meterLeds[8].get(),
                                                 ui.meterLeds[9].get(),
                                                 ui.inLed.get(),
                                                 ui.hfLed.get(),
                                                 ui.frequencyKnob.get(),
                                                 ui.rangeKnob.get(),
                                                 ui.versionLabel.get(),
                                                 ui.newVersionLink.get(),
                                                 ui.listenButtons[0].get(),
                                                 ui.listenButtons[1].get(),
                                                 ui.listenButtons[2].get()};

    // ASSERT rather than EXPECT, so the loop below never indexes past a shorter child list.
    ASSERT_EQ(ui.getNumChildComponents(), static_cast<int>(expected.size()));

    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(ui.getChildComponent(static_cast<int>(i)), expected[i]) << i;
}

TEST_F(ZOR551UITest, ChildrenKeepTheirPlacesOnThePanelWhateverItsSize)
{
    // The places themselves are the panel's layout, whose painted marks the artwork's tests
    // check against it.
    std::vector<juce::Rectangle<int>> placed;
    // Records each child's bounds in child order, so the second loop can compare by index after
    // the resize.
    for (auto* child : ui.getChildren())
    {
        placed.push_back(child->getBounds());
        // placed.size() is the 1-based position of the child being checked.
        EXPECT_FALSE(child->getBounds().isEmpty()) << placed.size();
        EXPECT_TRUE(ui.getLocalBounds().contains(child->getBounds())) << placed.size();
    }

    // A size different from the initial 300 x 525: every child must keep its recorded bounds, so
    // the layout cannot depend on the panel's size.
    ui.setSize(410, 600);
    for (int i = 0; i < ui.getNumChildComponents(); ++i)
        EXPECT_EQ(ui.getChildComponent(i)->getBounds(), placed[size_t(i)]) << i;
}

TEST_F(ZOR551UITest, StartsWithLitLedsKnobsAtZeroButtonsOffAndTheLinkHidden)
{
    // The panel's size before it is placed in a window: 300 x 525.
    EXPECT_EQ(ui.getBounds(), juce::Rectangle<int>(0, 0, 300, 525));

    for (auto* led : allLeds())
    {
        EXPECT_TRUE(led->isVisible());
        EXPECT_EQ(led->getAlpha(), 1.0f);
        EXPECT_EQ(led->getName(), "new button");
        // Each LED image is a 40 x 40 square, and the hover and pressed images equal it, so the
        // LED looks the same in every button state.
        EXPECT_EQ(led->getNormalImage().getBounds(), juce::Rectangle<int>(0, 0, 40, 40));
        EXPECT_EQ(led->getOverImage(), led->getNormalImage()) << "looks the same when hovered";
        EXPECT_EQ(led->getDownImage(), led->getNormalImage()) << "and when pressed";
        // Hit-testing at the square's corner returns the LED itself, so a click there is not
        // passed to whatever lies beneath it.
        EXPECT_EQ(led->getComponentAt(juce::Point<int>(0, 0)), led)
            << "takes clicks on its whole square";
    }

    // Both knobs are checked through juce::Slider, so one loop covers every shared setting.
    for (auto* knob : {static_cast<juce::Slider*>(ui.frequencyKnob.get()),
                       static_cast<juce::Slider*>(ui.rangeKnob.get())})
    {
        EXPECT_TRUE(knob->isVisible());
        EXPECT_EQ(knob->getValue(), 0.0);
        EXPECT_EQ(knob->getMinimum(), 0.0);
        EXPECT_EQ(knob->getMaximum(), 1.0);
        // An interval of 0 leaves the 0...1 range continuous, with no snapping to steps.
        EXPECT_EQ(knob->getInterval(), 0.0);
        EXPECT_EQ(knob->getSliderStyle(), juce::Slider::RotaryVerticalDrag);
        EXPECT_EQ(knob->getTextBoxPosition(), juce::Slider::NoTextBox);
        EXPECT_TRUE(knob->isDoubleClickReturnEnabled());
    }

    EXPECT_EQ(ui.frequencyKnob->getDoubleClickReturnValue(), 0.5);
    // 0.3499999940395355 is 0.35f widened to double, the same value the knob shows after the first
    // refresh below.
    EXPECT_EQ(ui.rangeKnob->getDoubleClickReturnValue(), 0.3499999940395355);

    for (auto* button : {ui.inButton.get(), ui.hfButton.get(), ui.listenButtons[0].get(),
                         ui.listenButtons[1].get(), ui.listenButtons[2].get()})
    {
        EXPECT_TRUE(button->isVisible());
        EXPECT_FALSE(button->getToggleState());
    }

    EXPECT_TRUE(ui.versionLabel->isVisible());
    EXPECT_EQ(ui.versionLabel->getText(), PluginIdentity::versionString);
    EXPECT_EQ(ui.versionLabel->getFont().getHeight(), 10.1f);
    EXPECT_EQ(ui.versionLabel->findColour(juce::Label::textColourId), juce::Colour(0xff636363));
    EXPECT_FALSE(ui.versionLabel->isEditable());

    EXPECT_FALSE(ui.newVersionLink->isVisible());
    EXPECT_EQ(ui.newVersionLink->getButtonText(), "New version available");
    // toString(false) leaves out any URL parameters, so only the address itself is compared.
    EXPECT_EQ(ui.newVersionLink->getURL().toString(false),
              "http://kwelaudio.example/downloads.php");
    EXPECT_EQ(ui.newVersionLink->getTooltip(), "http://kwelaudio.example/downloads.php");
    EXPECT_EQ(ui.newVersionLink->findColour(juce::HyperlinkButton::textColourId),
              juce::Colour(0xccffffff));
}

TEST_F(ZOR551UITest, TakesTheProcessorsStateAtTheFirstRefresh)
{
    // Before this call the controls hold the fixed start values checked in the test above;
    // afterwards they mirror the processor's current parameter values.
    showAndRefresh();

    EXPECT_TRUE(ui.inButton->getToggleState());
    EXPECT_TRUE(isLit(*ui.inLed));
    EXPECT_FALSE(ui.hfButton->getToggleState());
    EXPECT_FALSE(isLit(*ui.hfLed));
    EXPECT_EQ(ui.frequencyKnob->getValue(), 0.5);
    // The range value comes from a float, so it is compared with 0.35f widened to double, not with
    // 0.35.
    EXPECT_EQ(ui.rangeKnob->getValue(), static_cast<double>(0.35f));
    EXPECT_TRUE(ui.listenButtons[0]->getToggleState());
    EXPECT_TRUE(isLit(*ui.listenLeds[0]));

    // Only listen button 0 is on, so the three listen choices are exclusive.
    for (size_t k : {1u, 2u})
    {
        EXPECT_FALSE(ui.listenButtons[k]->getToggleState());
        EXPECT_FALSE(isLit(*ui.listenLeds[k]));
    }

    for (auto& led : ui.meterLeds)
        EXPECT_FALSE(isLit(*led)) << "no gain reduction before any audio";

    EXPECT_EQ(ui.versionLabel->getText(), PluginIdentity::versionString);
    EXPECT_FALSE(ui.newVersionLink->isVisible());
}

TEST_F(ZOR551UITest, PaintsBothPanelHalvesAtHalfSize)
{
    const auto left = loadEditorImage("left_panel_png");
    const auto right = loadEditorImage("right_panel_png");
    // Each panel image is 300 x 1050, twice the width and height of its 150 x 525 half of the
    // component.
    ASSERT_EQ(left.getBounds(), juce::Rectangle<int>(0, 0, 300, 1050));
    ASSERT_EQ(right.getBounds(), juce::Rectangle<int>(0, 0, 300, 1050));

    juce::Image image(juce::Image::RGB, 300, 525, true);
    {
        juce::Graphics g(image);
        // Calls paint directly on a cleared RGB image, so only the panel's own background is
        // captured and no child is drawn.
        ui.paint(g);
    }

    // Each component pixel shows the 2 x 2 block of panel pixels beneath it.
    const auto blockAverage = [](const juce::Image& panel, int x, int y)
    {
        // Each pixel's brightness is scaled to 0...255 and truncated as it is added, and the sum
        // is then divided by 4 with integer division.
        int sum = 0;

        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
                sum += panel.getPixelAt(2 * x + dx, 2 * y + dy).getBrightness() * 255.0f;

        return sum / 4;
    };

    for (const auto& point :
         {juce::Point<int>(10, 300), juce::Point<int>(140, 470), juce::Point<int>(75, 20),
          juce::Point<int>(200, 300), juce::Point<int>(290, 515), juce::Point<int>(220, 20)})
    {
        // Points left of x 150 fall in the left half. For example (200, 300) uses the right image
        // at (50, 300), which averages its pixels (100..101, 600..601).
        const bool inLeft = point.x < 150;
        const auto expected =
            blockAverage(inLeft ? left : right, inLeft ? point.x : point.x - 150, point.y);
        const auto actual =
            juce::roundToInt(image.getPixelAt(point.x, point.y).getBrightness() * 255.0f);
        // A tolerance of 24 on the 0...255 scale allows for the painter's scaling filter differing
        // from a plain 2 x 2 mean.
        EXPECT_NEAR(actual, expected, 24) << point.toString();
    }
}

class EditorWindowTest : public EditorFixture
{
};

TEST_F(EditorWindowTest, IsAFixedFrameHoldingOnlyTheMainComponent)
{
    EXPECT_TRUE(processor.hasEditor());
    EXPECT_EQ(editor.getBounds(), juce::Rectangle<int>(0, 0, 300, 525));
    // ASSERT, so the next line never asks for a child that does not exist.
    ASSERT_EQ(editor.getNumChildComponents(), 1);
    EXPECT_EQ(editor.getChildComponent(0), &ui);
    // The panel fills the whole frame with no margin.
    EXPECT_EQ(ui.getBounds(), editor.getLocalBounds());
    EXPECT_TRUE(ui.isVisible());
}

TEST_F(EditorWindowTest, TheProcessorBuildsAFreshEditorEachTime)
{
    const auto red = juce::Colour(0xffff0000);
    // The caller owns what createEditor returns, so unique_ptr deletes it; the cast checks that it
    // is the plug-in's own editor class.
    std::unique_ptr<juce::AudioProcessorEditor> first(processor.createEditor());
    ASSERT_NE(dynamic_cast<Zor551AudioProcessorEditor*>(first.get()), nullptr);
    EXPECT_EQ(first->getBounds(), juce::Rectangle<int>(0, 0, 300, 525));
    first->setControlHighlight({ParameterTable::in, true, red});
    // (85, 42) is the top-left corner of the In button's highlight mark, as traced in the last
    // test.
    EXPECT_EQ(snapshotOf(*first).getPixelAt(85, 42), red);
    // The first editor is destroyed before the second is built, so any highlight still shown on
    // the second would have to be kept outside the editor.
    first.reset();

    std::unique_ptr<juce::AudioProcessorEditor> second(processor.createEditor());
    ASSERT_NE(dynamic_cast<Zor551AudioProcessorEditor*>(second.get()), nullptr);
    EXPECT_NE(snapshotOf(*second).getPixelAt(85, 42), red) << "the old highlight is gone";
}

TEST_F(EditorWindowTest, TellsTheHostWhichParameterEachComponentControls)
{
    // All three listen buttons report the same parameter, listenMode; the label, the link, the
    // panel and the frame report -1, meaning no parameter.
    const std::vector<std::pair<juce::Component*, int>> expected{
        {ui.frequencyKnob.get(), ParameterTable::frequency},
        {ui.rangeKnob.get(), ParameterTable::range},
        {ui.hfButton.get(), ParameterTable::hf},
        {ui.listenButtons[0].get(), ParameterTable::listenMode},
        {ui.listenButtons[1].get(), ParameterTable::listenMode},
        {ui.listenButtons[2].get(), ParameterTable::listenMode},
        {ui.inButton.get(), ParameterTable::in},
        {ui.versionLabel.get(), -1},
        {ui.newVersionLink.get(), -1},
        {&ui, -1},
        {&editor, -1}};

    for (const auto& [component, index] : expected)
        EXPECT_EQ(editor.getControlParameterIndex(*component), index) << component->getName();

    // The LEDs only display state, so none of them reports a parameter.
    for (auto* led : allLeds())
        EXPECT_EQ(editor.getControlParameterIndex(*led), -1);
}

TEST_F(EditorWindowTest, MarksTheControlsOfTheParametersTheHostHighlights)
{
    const auto red = juce::Colour(0xffff0000);
    const auto blue = juce::Colour(0xff0000ff);

    // Two parameters are highlighted at once, so each colour must stay on its own controls.
    editor.setControlHighlight({ParameterTable::listenMode, true, red});
    editor.setControlHighlight({ParameterTable::in, true, blue});
    auto image = snapshotOf(ui);

    // Parameter 3: the three listen buttons, x 235, y 85, width 35, height 141.
    EXPECT_EQ(image.getPixelAt(235, 85), red);
    // The marks reach x 270 = 235 + 35 and y 226 = 85 + 141, one pixel past the last column and
    // row that a width of 35 and a height of 141 cover.
    EXPECT_EQ(image.getPixelAt(270, 85), red);
    EXPECT_EQ(image.getPixelAt(235, 112), red);
    EXPECT_EQ(image.getPixelAt(235, 226), red);
    EXPECT_EQ(image.getPixelAt(240, 226), red);
    // The marks run only partway along each edge: the left edge is marked from y 85 to 112 and
    // stops before 113.
    EXPECT_NE(image.getPixelAt(235, 113), red);

    // Parameter 4: the In button alone (85, 42, 35, 40), not its LED.
    EXPECT_EQ(image.getPixelAt(85, 42), blue);
    EXPECT_EQ(image.getPixelAt(120, 42), blue);
    EXPECT_EQ(image.getPixelAt(85, 82), blue);
    EXPECT_EQ(image.getPixelAt(91, 82), blue);
    // The In button's bottom mark covers x 85 to 91 and stops before 92, and its left mark stops
    // before y 50.
    EXPECT_NE(image.getPixelAt(92, 82), blue);
    EXPECT_NE(image.getPixelAt(85, 50), blue);

    // Index 3 is the listen parameter named in the comment above; turning off its highlight must
    // leave the In highlight in place.
    editor.setControlHighlight({3, false, red});
    image = snapshotOf(ui);
    EXPECT_NE(image.getPixelAt(235, 85), red);
    EXPECT_NE(image.getPixelAt(270, 85), red);
    EXPECT_EQ(image.getPixelAt(85, 42), blue);
}
} // namespace
