/*
 * Paints the LED in two states around one lens. lit() renders a red glow and a bright lens into
 * its own transparent ledSize square, centred in it. drawDarkMark paints a bezel, a black well and
 * a dim lens straight into the caller's Graphics at the given centre. Both go through drawLens, so
 * the lens radius and highlight offsets match, and the lit image laid over a mark at the same
 * centre covers it.
 */
#include "LedArt.h"

#include "ArtworkLayout.h"

namespace
{
using ArtworkLayout::ledLensRadius;
using ArtworkLayout::ledSize;

// The square bounding a circle of `radius` about `at`, as the ellipse calls take it.
juce::Rectangle<float> disc(juce::Point<float> at, float radius)
{
    return juce::Rectangle<float>(radius * 2.0f, radius * 2.0f).withCentre(at);
}

// Fills the lens with a radial gradient whose hot point sits up and to the left of centre, then
// adds a small white highlight whose strength is specularAlpha.
void drawLens(juce::Graphics& g, juce::Point<float> centre, juce::Colour hot, juce::Colour body,
              juce::Colour edge, float specularAlpha)
{
    const auto hotSpot = centre.translated(-2.5f, -3.0f);
    // The gradient radius is the lens radius plus 3, so the edge colour is reached at about the
    // lens rim on the side away from the hot point; body sits at 45 % of that distance.
    juce::ColourGradient lens(hot, hotSpot, edge, hotSpot.translated(ledLensRadius + 3.0f, 0.0f),
                              true);
    lens.addColour(0.45, body);
    g.setGradientFill(lens);
    g.fillEllipse(disc(centre, ledLensRadius));

    // 0.75 for the lit lens and 0.3 for the dark one, so the unlit lens keeps only a faint gleam.
    g.setColour(juce::Colours::white.withAlpha(specularAlpha));
    g.fillEllipse(juce::Rectangle<float>(6.0f, 4.0f).withCentre(centre.translated(-4.0f, -5.0f)));
}
} // namespace

namespace LedArt
{
juce::Image lit()
{
    juce::Image image(juce::Image::ARGB, ledSize, ledSize, true);
    juce::Graphics g(image);
    const juce::Point<float> centre{ledSize * 0.5f, ledSize * 0.5f};

    // The glow fills the whole image: its disc touches the four edges, and its alpha runs 0.75 at
    // the centre, 0.45 at half radius, 0.12 at 80 % and 0 at the rim, so the corners stay fully
    // transparent.
    const float glowRadius = ledSize * 0.5f;
    juce::ColourGradient glow(juce::Colour(0xffff3018).withAlpha(0.75f), centre,
                              juce::Colour(0xffff2010).withAlpha(0.0f),
                              centre.translated(glowRadius, 0.0f), true);
    glow.addColour(0.5, juce::Colour(0xffff3018).withAlpha(0.45f));
    glow.addColour(0.8, juce::Colour(0xffff2010).withAlpha(0.12f));
    g.setGradientFill(glow);
    g.fillEllipse(disc(centre, glowRadius));

    drawLens(g, centre, juce::Colour(0xfffff0e0), juce::Colour(0xffff3a22),
             juce::Colour(0xffa00804), 0.75f);
    return image;
}

void drawDarkMark(juce::Graphics& g, juce::Point<float> centre)
{
    // Three rings from outside in: a bezel 3.5 px beyond the lens, lit top-left and dark
    // bottom-right; a black well 1 px beyond the lens; then the dim lens, which leaves that 1 px
    // of black showing round it.
    const auto bezel = disc(centre, ledLensRadius + 3.5f);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xffb8b9be), bezel.getTopLeft(),
                                           juce::Colour(0xff26262a), bezel.getBottomRight(),
                                           false));
    g.fillEllipse(bezel);
    g.setColour(juce::Colour(0xff050505));
    g.fillEllipse(disc(centre, ledLensRadius + 1.0f));

    drawLens(g, centre, juce::Colour(0xff6a1a14), juce::Colour(0xff3a0806),
             juce::Colour(0xff140202), 0.3f);
}
} // namespace LedArt
