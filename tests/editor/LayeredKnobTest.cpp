/*
 * Checks the knob built from four stacked images: body, grip, shading and cap. Each layer carries
 * one coloured dot, so a snapshot shows where each layer landed. markPosition predicts that spot
 * for a given rotation and size, and looksLike tolerates the blur that scaling adds. The
 * parameterised cases tie slider value to pointer angle, and the other tests cover defaults,
 * opacity and the two product knobs.
 */
#include "EditorTestSupport.h"

#include "editor/BlackKnob.h"
#include "editor/LayeredKnob.h"
#include "editor/YellowKnob.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const auto bodyColour = juce::Colours::lime;
const auto gripColour = juce::Colours::blue;
const auto shadingColour = juce::Colours::magenta;
const auto capColour = juce::Colours::red;

// Each 200 x 200 layer marks one point above or below the axis; the cap's mark lies on the
// body's, so that in the neutral position the cap hides it.
constexpr float bodyRadius = 80.0f;
// Positive radii place a dot above the centre and negative ones below it. All four dots lie on the
// vertical axis through column 100.
constexpr float gripRadius = 40.0f;
constexpr float shadingRadius = -60.0f;
constexpr float capRadius = 80.0f;

// Builds the layers in the order the knob takes them. Each is a transparent 200 x 200 image with a
// dot of size 8 at (100, 100 - radius); for the cap that is (100, 20).
LayeredKnob::Layers markedLayers()
{
    const auto layer = [](float radius, juce::Colour colour) {
        return imageWithDots(200, 200, {{{100.0f, 100.0f - radius}, 8.0f, colour}});
    };

    return {layer(bodyRadius, bodyColour), layer(gripRadius, gripColour),
            layer(shadingRadius, shadingColour), layer(capRadius, capColour)};
}

// Channels within 70 of the expected colour and alpha above 180 count as a match, because scaling
// the 200-pixel layers softens the dots' edges.
bool looksLike(juce::Colour pixel, juce::Colour expected)
{
    const auto near = [](juce::uint8 a, juce::uint8 b) { return std::abs(int(a) - int(b)) < 70; };
    return pixel.getAlpha() > 180 && near(pixel.getRed(), expected.getRed()) &&
           near(pixel.getGreen(), expected.getGreen()) && near(pixel.getBlue(), expected.getBlue());
}

/** Where a mark radius image pixels above the axis lands in a knob of the given size, turned
    clockwise by degrees about the centre of the bounds. */
juce::Point<int> markPosition(float radius, float degrees, int width, int height)
{
    // Scales the radius by height / 200 and rotates the point (0, dy) about the centre of the
    // bounds. With y growing downward, positive degrees turn clockwise. For example, cap radius 80
    // at 148.5 degrees in 100 x 100 gives dy = -40, x = 50 + 40 sin 148.5 = 71 and y = 50 - 40 cos
    // 148.5 = 84.
    const auto angle = juce::degreesToRadians(degrees);
    const auto dx = 0.0f;
    const auto dy = -radius * static_cast<float>(height) / 200.0f;
    const auto cx = static_cast<float>(width) * 0.5f;
    const auto cy = static_cast<float>(height) * 0.5f;
    return {juce::roundToInt(cx + dx * std::cos(angle) - dy * std::sin(angle)),
            juce::roundToInt(cy + dx * std::sin(angle) + dy * std::cos(angle))};
}

// One slider setting, the rotation it should produce and the knob's size.
struct KnobCase
{
    double minimum;
    double maximum;
    double value;
    float expectedDegrees;
    int width;
    int height;
};

std::ostream& operator<<(std::ostream& out, const KnobCase& c)
{
    return out << c.value << " in " << c.minimum << "..." << c.maximum << " at " << c.width << "x"
               << c.height << " turns " << c.expectedDegrees << " degrees";
}

class LayeredKnobPointer : public ::testing::TestWithParam<KnobCase>
{
};

TEST_P(LayeredKnobPointer, TurnsGripAndCapAboutTheCentreWhileBodyAndShadingStayStill)
{
    const auto& c = GetParam();
    LayeredKnob knob(markedLayers());
    knob.setRange(c.minimum, c.maximum, 0.0);
    knob.setValue(c.value, juce::dontSendNotification);
    knob.setSize(c.width, c.height);

    const auto image = snapshotOf(knob);
    const auto pixel = [&](juce::Point<int> p) { return image.getPixelAt(p.x, p.y); };

    const auto cap = markPosition(capRadius, c.expectedDegrees, c.width, c.height);
    const auto grip = markPosition(gripRadius, c.expectedDegrees, c.width, c.height);
    const auto shading = markPosition(shadingRadius, 0.0f, c.width, c.height);
    const auto body = markPosition(bodyRadius, 0.0f, c.width, c.height);

    EXPECT_TRUE(looksLike(pixel(cap), capColour)) << pixel(cap).toDisplayString(true);
    EXPECT_TRUE(looksLike(pixel(grip), gripColour)) << pixel(grip).toDisplayString(true);
    EXPECT_TRUE(looksLike(pixel(shading), shadingColour)) << pixel(shading).toDisplayString(true);

    // At 0 degrees the cap dot lies exactly on the body dot, so the body's position must show the
    // cap's colour.
    if (c.expectedDegrees == 0.0f)
    {
        EXPECT_TRUE(looksLike(pixel(body), capColour)) << "the cap lies on top of the body";
    }
    else
    {
        EXPECT_TRUE(looksLike(pixel(body), bodyColour)) << pixel(body).toDisplayString(true);
        // The mirrored cap position catches a knob that turns by the right amount but in the wrong
        // direction.
        const auto mirrored = markPosition(capRadius, -c.expectedDegrees, c.width, c.height);
        EXPECT_FALSE(looksLike(pixel(mirrored), capColour)) << "turned the wrong way";
    }
}

// The angle is linear in the value's proportion of the range, spread over 297 degrees centred on
// straight up. For example, 0.25 gives (0.25 - 0.5) x 297 = -74.25, and 10 in 0...10 turns as far
// as 1 in 0...1. The last two cases check that non-square sizes still turn about the centre of the
// bounds.
INSTANTIATE_TEST_SUITE_P(ValuesAcrossTheRange, LayeredKnobPointer,
                         ::testing::Values(KnobCase{0.0, 1.0, 0.0, -148.5f, 100, 100},
                                           KnobCase{0.0, 1.0, 0.5, 0.0f, 100, 100},
                                           KnobCase{0.0, 1.0, 1.0, 148.5f, 100, 100},
                                           KnobCase{0.0, 10.0, 10.0, 148.5f, 100, 100},
                                           KnobCase{0.0, 1.0, 0.25, -74.25f, 100, 100},
                                           KnobCase{0.0, 1.0, 1.0, 148.5f, 200, 100},
                                           KnobCase{0.0, 1.0, 0.0, -148.5f, 100, 180}));

// Without setRange or setSize the knob is 100 x 100 and keeps the slider's default range 0...10 at
// value 0.
TEST(LayeredKnob, StartsAtHundredByHundredWithTheSlidersDefaults)
{
    LayeredKnob knob(markedLayers());
    EXPECT_EQ(knob.getBounds(), juce::Rectangle<int>(0, 0, 100, 100));
    EXPECT_EQ(knob.getMinimum(), 0.0);
    EXPECT_EQ(knob.getMaximum(), 10.0);
    EXPECT_EQ(knob.getValue(), 0.0);
}

TEST(LayeredKnob, DrawsEachLayerAtFullOpacityWhateverTheContextsColour)
{
    LayeredKnob knob(markedLayers());
    knob.setRange(0.0, 1.0, 0.0);
    knob.setValue(0.5, juce::dontSendNotification);

    // A cleared ARGB image and a faint current colour. If the layers took the context's opacity,
    // the cap dot at (50, 10) would not pass looksLike.
    juce::Image image(juce::Image::ARGB, 100, 100, true);
    juce::Graphics g(image);
    g.setColour(juce::Colours::white.withAlpha(0.1f));
    knob.paint(g);

    EXPECT_TRUE(looksLike(image.getPixelAt(50, 10), capColour));
}

TEST(ProductKnobs, DrawTheirOwnCapsOverTheSharedLayersAndKeepNoName)
{
    // Both are given a name in their constructors, yet each ends up with an empty one.
    YellowKnob yellow("new slider");
    BlackKnob black("new slider");

    EXPECT_TRUE(yellow.getName().isEmpty());
    EXPECT_TRUE(black.getName().isEmpty());

    for (auto* knob : {static_cast<juce::Slider*>(&yellow), static_cast<juce::Slider*>(&black)})
    {
        knob->setRange(0.0, 1.0, 0.0);
        knob->setValue(0.5, juce::dontSendNotification);
    }

    const auto yellowImage = snapshotOf(yellow);
    const auto blackImage = snapshotOf(black);

    EXPECT_GT(yellowImage.getPixelAt(50, 50).getAlpha(), 200) << "the knob is drawn";
    EXPECT_GT(blackImage.getPixelAt(50, 50).getAlpha(), 200);
    // Away from the cap the two knobs draw the same shared layers, so a corner pixel has the same
    // alpha in both.
    EXPECT_EQ(yellowImage.getPixelAt(2, 2).getAlpha(), blackImage.getPixelAt(2, 2).getAlpha());

    // red + green - 2 x blue is high for yellow and low for dark or bluish pixels, so at (57, 55)
    // it must favour the yellow knob.
    const auto centreYellow = yellowImage.getPixelAt(57, 55);
    const auto centreBlack = blackImage.getPixelAt(57, 55);
    EXPECT_GT(centreYellow.getRed() + centreYellow.getGreen() - 2 * centreYellow.getBlue(),
              centreBlack.getRed() + centreBlack.getGreen() - 2 * centreBlack.getBlue())
        << "the frequency knob's cap is the yellow one";
}
} // namespace
