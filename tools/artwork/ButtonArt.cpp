/*
 * Paints the two push-button states on transparent 70 x 80 images around a cap centre at (35, 32).
 * Both start with a shadow of the bezel dropped below it, then paint the bezel over it, so only
 * the shadow's lower part shows. They differ in the shadow's drop and softness and in the cap
 * drawn last. Raised shows the cap's side below a face lit from the top; pressed moves a slightly
 * smaller face, lit the other way, down, and shades its top edge.
 */
#include "ButtonArt.h"

#include "ArtworkLayout.h"

namespace
{
using namespace ArtworkLayout;

const juce::Point<float> centre{buttonWidth * 0.5f, buttonCentreY};
constexpr float capRadius = 23.0f;

juce::Rectangle<float> disc(juce::Point<float> at, float radius)
{
    return juce::Rectangle<float>(radius * 2.0f, radius * 2.0f).withCentre(at);
}

void drawBezelShadow(juce::Graphics& g, float drop, int softness, float alpha)
{
    juce::Path outline;
    // A radius of 29 keeps the shadow's outline just inside the bezel before it is moved down by
    // `drop`.
    outline.addEllipse(disc(centre.translated(0.0f, drop), buttonBezelRadius - 2.0f));
    // With a zero offset, only the translated outline places the shadow.
    juce::DropShadow(juce::Colours::black.withAlpha(alpha), softness, {}).drawForPath(g, outline);
}

// The bezel is a ring sunk into the panel: shaded at the top, lit at the bottom.
void drawBezel(juce::Graphics& g)
{
    const auto outer = disc(centre, buttonBezelRadius);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff0c0c0e), outer.getTopLeft(),
                                           juce::Colour(0xff6a6b70), outer.getBottomRight(),
                                           false));
    g.fillEllipse(outer);

    const auto inner = disc(centre, buttonBezelRadius - 3.0f);
    // The inner disc reverses the outer gradient, leaving a 3-pixel ring whose light lower edge
    // makes it read as sunk.
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff3a3b40), inner.getTopLeft(),
                                           juce::Colour(0xff18181b), inner.getBottomRight(),
                                           false));
    g.fillEllipse(inner);

    g.setColour(juce::Colour(0xff020203));
    // The dark well of radius 25.5 leaves a 2.5-pixel gap round the cap of radius 23.
    g.fillEllipse(disc(centre, capRadius + 2.5f));
}

void drawCapFace(juce::Graphics& g, juce::Point<float> at, float radius, juce::Colour top,
                 juce::Colour bottom)
{
    const auto face = disc(at, radius);
    g.setGradientFill(juce::ColourGradient(top, face.getX(), face.getY(), bottom, face.getX(),
                                           face.getBottom(), false));
    g.fillEllipse(face);
}
} // namespace

namespace ButtonArt
{
juce::Image raised()
{
    juce::Image image(juce::Image::ARGB, buttonWidth, buttonHeight, true);
    juce::Graphics g(image);

    drawBezelShadow(g, 14.0f, 12, 0.9f);
    drawBezel(g);

    // The side of the cap shows below its face: it stands out of the bezel.
    g.setColour(juce::Colour(0xff000000));
    // With the side 3.5 pixels below the centre and the face 1.5 above it, 5 pixels of black side
    // show beneath the face.
    g.fillEllipse(disc(centre.translated(0.0f, 3.5f), capRadius));

    const auto faceCentre = centre.translated(0.0f, -1.5f);
    drawCapFace(g, faceCentre, capRadius, juce::Colour(0xff505156), juce::Colour(0xff09090a));

    // A soft gloss on the upper half and a bright lip where the light meets the edge.
    g.setGradientFill(juce::ColourGradient(
        juce::Colours::white.withAlpha(0.28f), faceCentre.translated(0.0f, -capRadius),
        juce::Colours::white.withAlpha(0.0f), faceCentre, false));
    // The gloss disc of radius 17 sits 7 pixels up, inside the upper part of the face.
    g.fillEllipse(disc(faceCentre.translated(0.0f, -7.0f), capRadius - 6.0f));

    juce::Path lip;
    // Angles run clockwise from straight up, so -1.2 to 1.2 rad spans about 137° across the top.
    lip.addCentredArc(faceCentre.x, faceCentre.y, capRadius - 1.0f, capRadius - 1.0f, 0.0f, -1.2f,
                      1.2f, true);
    g.setColour(juce::Colours::white.withAlpha(0.35f));
    g.strokePath(lip, juce::PathStrokeType(1.4f));
    return image;
}

juce::Image pressed()
{
    juce::Image image(juce::Image::ARGB, buttonWidth, buttonHeight, true);
    juce::Graphics g(image);

    drawBezelShadow(g, 4.0f, 6, 0.8f);
    drawBezel(g);

    const auto faceCentre = centre.translated(0.0f, 1.0f);
    // Half a pixel smaller and 1 pixel lower than the centre, with the gradient dark at the top
    // and light at the bottom.
    drawCapFace(g, faceCentre, capRadius - 0.5f, juce::Colour(0xff1c1c1f),
                juce::Colour(0xff4a4b50));

    // Pushed in: the bezel's inner edge throws its shade over the top of the cap.
    juce::Path shade;
    shade.addCentredArc(faceCentre.x, faceCentre.y, capRadius - 3.0f, capRadius - 3.0f, 0.0f, -1.6f,
                        1.6f, true);
    g.setColour(juce::Colours::black.withAlpha(0.7f));
    g.strokePath(shade, juce::PathStrokeType(4.0f));

    juce::Path lip;
    // π ± 1 rad puts this faint lip across the bottom of the cap, opposite the raised button's
    // lip.
    lip.addCentredArc(faceCentre.x, faceCentre.y, capRadius - 1.5f, capRadius - 1.5f, 0.0f,
                      juce::MathConstants<float>::pi - 1.0f, juce::MathConstants<float>::pi + 1.0f,
                      true);
    g.setColour(juce::Colours::white.withAlpha(0.18f));
    g.strokePath(lip, juce::PathStrokeType(1.2f));
    return image;
}
} // namespace ButtonArt
