/*
 * Paints small hardware details straight into a caller's Graphics at panel coordinates, each piece
 * on its own. Depth is made the same few ways throughout: a drop shadow under a head, a gradient
 * running dark at the top to light at the bottom for anything cut into the panel, or a lighter
 * copy offset down and right beneath a dark shape.
 */
#include "PanelParts.h"

#include "ArtworkLayout.h"

namespace
{
juce::Rectangle<float> disc(juce::Point<float> at, float radius)
{
    return juce::Rectangle<float>(radius * 2.0f, radius * 2.0f).withCentre(at);
}
} // namespace

namespace PanelParts
{
void drawScrew(juce::Graphics& g, juce::Point<float> centre, float slotAngle)
{
    // A head 28 px across; the slots are 19 px long, so they stay inside it at any angle.
    constexpr float radius = 14.0f;

    juce::Path head;
    head.addEllipse(disc(centre, radius));
    // The shadow is drawn before the head fill so the head covers all but its offset rim.
    juce::DropShadow(juce::Colours::black.withAlpha(0.8f), 6, {2, 3}).drawForPath(g, head);

    juce::ColourGradient metal(juce::Colour(0xffe4e4e6), centre.translated(-6.0f, -7.0f),
                               juce::Colour(0xff4c4d52), centre.translated(radius, radius), true);
    metal.addColour(0.4, juce::Colour(0xffa2a3a8));
    g.setGradientFill(metal);
    g.fillPath(head);
    g.setColour(juce::Colour(0xff1e1e20));
    // A 1 px dark rim just inside the head's edge.
    g.drawEllipse(disc(centre, radius - 0.5f), 1.0f);

    // A cross recess: two dark slots with a lit lower edge.
    const auto turn = juce::AffineTransform::rotation(slotAngle, centre.x, centre.y);

    for (int arm = 0; arm < 2; ++arm)
    {
        juce::Path slot;
        slot.addRoundedRectangle(juce::Rectangle<float>(19.0f, 4.2f).withCentre(centre), 1.5f);
        // The second arm is first turned a quarter turn to make the cross, then both are turned
        // together by slotAngle.
        const auto armTurn =
            juce::AffineTransform::rotation((float)arm * juce::MathConstants<float>::halfPi,
                                            centre.x, centre.y)
                .followedBy(turn);
        g.setColour(juce::Colours::white.withAlpha(0.45f));
        // The light copy goes down 1 px and right 0.6 px before the dark slot is filled over it,
        // so only a lit lower edge shows.
        g.fillPath(slot, armTurn.translated(0.6f, 1.0f));
        g.setColour(juce::Colour(0xff151517));
        g.fillPath(slot, armTurn);
    }
}

void drawRivet(juce::Graphics& g, juce::Point<float> centre, float radius)
{
    juce::Path head;
    head.addEllipse(disc(centre, radius));
    juce::DropShadow(juce::Colours::black.withAlpha(0.8f), 3, {1, 1}).drawForPath(g, head);
    g.setGradientFill(juce::ColourGradient(
        juce::Colour(0xffd0d0d4), centre.translated(-radius * 0.4f, -radius * 0.5f),
        juce::Colour(0xff3c3d42), centre.translated(radius, radius), true));
    g.fillPath(head);
}

void drawButtonHole(juce::Graphics& g, juce::Point<float> centre)
{
    // The hole is 3 px wider than the button's bezel, so its rim shows round the button.
    const float radius = ArtworkLayout::buttonBezelRadius + 3.0f;
    const auto outer = disc(centre, radius);

    // Cut into the panel: the upper edge in shade, the lower edge catching the light.
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff050506), outer.getX(), outer.getY(),
                                           juce::Colour(0xff8e8f94), outer.getX(),
                                           outer.getBottom(), false));
    g.fillEllipse(outer);
    g.setColour(juce::Colour(0xff030304));
    // The black centre is 2 px smaller, leaving a 2 px ring that shows the shading gradient.
    g.fillEllipse(disc(centre, radius - 2.0f));
}

void drawRecess(juce::Graphics& g, juce::Rectangle<float> area, float cornerSize)
{
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff020203), area.getX(), area.getY(),
                                           juce::Colour(0xff75767b), area.getX(), area.getBottom(),
                                           false));
    g.fillRoundedRectangle(area, cornerSize);

    const auto inner = area.reduced(2.0f);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff070708), inner.getX(), inner.getY(),
                                           juce::Colour(0xff141416), inner.getX(),
                                           inner.getBottom(), false));
    // The inner fill is 2 px in on each side with its corner 1 px smaller, leaving a
    // light-bottomed rim around a nearly black window.
    g.fillRoundedRectangle(inner, cornerSize - 1.0f);
}

void drawEngravedLine(juce::Graphics& g, juce::Line<float> line)
{
    g.setColour(juce::Colours::white.withAlpha(0.16f));
    // The light copy sits 1 px right and 1.5 px lower, and the dark line drawn over it leaves only
    // that lit edge showing.
    g.drawLine(line.getStart().x + 1.0f, line.getStart().y + 1.5f, line.getEnd().x + 1.0f,
               line.getEnd().y + 1.5f, 1.5f);
    g.setColour(juce::Colours::black.withAlpha(0.7f));
    g.drawLine(line, 1.8f);
}
} // namespace PanelParts
