/*
 * Paints the four transparent 200 x 200 knob layers, all centred on the axis at (100, 100), so
 * they stack and turn about the same point. Body and shading carry the fixed lighting from the
 * upper left, while grip and cap carry the parts that turn. The cap's only feature that is not
 * round-symmetric is its pointer. The cap takes its face and pointer colours as arguments; the
 * other layers are the same for every knob.
 */
#include "KnobArt.h"

#include "ArtworkLayout.h"

namespace
{
using ArtworkLayout::knobBodyRadius;
using ArtworkLayout::knobCapRadius;
using ArtworkLayout::knobSize;

const juce::Point<float> axis{knobSize * 0.5f, knobSize * 0.5f};

juce::Image emptyLayer()
{
    return juce::Image(juce::Image::ARGB, knobSize, knobSize, true);
}

juce::Rectangle<float> disc(float radius)
{
    return juce::Rectangle<float>(radius * 2.0f, radius * 2.0f).withCentre(axis);
}

// A point on the circle of `radius` about the axis, `angle` radians clockwise from straight up.
juce::Point<float> onCircle(float radius, float angle)
{
    return axis.getPointOnCircumference(radius, angle);
}
} // namespace

namespace KnobArt
{
juce::Image body()
{
    auto image = emptyLayer();
    juce::Graphics g(image);

    juce::Path outline;
    outline.addEllipse(disc(knobBodyRadius));
    // A shadow of softness 16, moved 6 right and 8 down, away from the light.
    juce::DropShadow(juce::Colours::black.withAlpha(0.85f), 16, {6, 8}).drawForPath(g, outline);

    const auto bounds = disc(knobBodyRadius);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff4a4b50), bounds.getTopLeft(),
                                           juce::Colour(0xff101012), bounds.getBottomRight(),
                                           false));
    g.fillEllipse(bounds);

    // The light rim: bright where the light from the upper left strikes the edge.
    juce::ColourGradient rim(juce::Colour(0xffd8d8dc), bounds.getTopLeft(),
                             juce::Colour(0xff2a2a2e), bounds.getBottomRight(), false);
    // A 3-pixel stroke at radius 62.5 covers 61 to 64, the body's outermost band; the stop at 0.45
    // greys the middle of the sweep.
    rim.addColour(0.45, juce::Colour(0xff8a8a90));
    g.setGradientFill(rim);
    g.drawEllipse(disc(knobBodyRadius - 1.5f), 3.0f);

    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.drawEllipse(disc(knobBodyRadius - 4.0f), 1.2f);
    return image;
}

juce::Image grip()
{
    auto image = emptyLayer();
    juce::Graphics g(image);

    // Ridges run from just outside the cap (44) to just inside the body's dark ring at 60.
    const float inner = knobCapRadius + 1.0f;
    const float outer = knobBodyRadius - 4.0f;

    // The angles π/6 + k·π/3 place the ridges at 30°, 90°, 150°, 210°, 270° and 330°.
    for (int ridge = 0; ridge < 6; ++ridge)
    {
        const float angle = juce::MathConstants<float>::pi / 6.0f +
                            (float)ridge * juce::MathConstants<float>::pi / 3.0f;
        const juce::Line<float> line(onCircle(inner, angle), onCircle(outer, angle));

        g.setColour(juce::Colours::black.withAlpha(0.35f));
        // A wide, faint stroke under a narrow dark one gives each ridge a soft edge.
        g.drawLine(line, 8.0f);
        g.setColour(juce::Colour(0xff060607));
        g.drawLine(line, 3.5f);
        // A thin bright edge beside each ridge: the flute's lip catching the light.
        const auto lip = line.getPointAlongLine(0.0f, 3.2f);
        const auto lipEnd = line.getPointAlongLine(line.getLength(), 3.2f);
        g.setColour(juce::Colours::white.withAlpha(0.22f));
        g.drawLine({lip, lipEnd}, 1.3f);
    }
    return image;
}

juce::Image shading()
{
    auto image = emptyLayer();
    juce::Graphics g(image);

    const auto bounds = disc(knobBodyRadius - 1.0f);
    juce::Path clip;
    clip.addEllipse(bounds);
    // Clipped to radius 63, so neither gradient spills past the body.
    g.reduceClipRegion(clip);

    // Darker away from the light in the upper left; never fully opaque.
    juce::ColourGradient dark(
        juce::Colours::transparentBlack, axis + juce::Point<float>(-34.0f, -40.0f),
        juce::Colours::black.withAlpha(0.62f),
        axis + juce::Point<float>(knobBodyRadius, knobBodyRadius) * 0.8f, true);
    // The dark gradient is radial: clear at (66, 60), 0.22 black halfway out and 0.62 black at a
    // radius of about 125.
    dark.addColour(0.5, juce::Colours::black.withAlpha(0.22f));
    g.setGradientFill(dark);
    g.fillEllipse(bounds);

    // The sheen is radial too, from 0.2 white at (64, 62) to nothing 44 pixels away.
    juce::ColourGradient sheen(
        juce::Colours::white.withAlpha(0.20f), axis + juce::Point<float>(-36.0f, -38.0f),
        juce::Colours::white.withAlpha(0.0f), axis + juce::Point<float>(-36.0f, 6.0f), true);
    g.setGradientFill(sheen);
    g.fillEllipse(bounds);
    return image;
}

juce::Image cap(juce::Colour capColour, juce::Colour pointerColour)
{
    auto image = emptyLayer();
    juce::Graphics g(image);

    // A soft ring of shade round the cap, the same all round so that turning does not move it.
    juce::ColourGradient seat(juce::Colours::black.withAlpha(0.55f), axis,
                              juce::Colours::transparentBlack,
                              axis + juce::Point<float>(knobCapRadius + 7.0f, 0.0f), true);
    // The stop at 43/50 ≈ 0.86 keeps the full 0.55 shade under the cap, then fades it to clear
    // over the 7 pixels outside it.
    seat.addColour(knobCapRadius / (knobCapRadius + 7.0f), juce::Colours::black.withAlpha(0.55f));
    g.setGradientFill(seat);
    g.fillEllipse(disc(knobCapRadius + 7.0f));

    // A radial face: brighter at the centre, the plain colour at 70% of the radius, darker at the
    // rim.
    juce::ColourGradient face(capColour.brighter(0.18f), axis, capColour.darker(0.35f),
                              axis + juce::Point<float>(knobCapRadius, 0.0f), true);
    face.addColour(0.7, capColour);
    g.setGradientFill(face);
    g.fillEllipse(disc(knobCapRadius));

    // Spun finish: faint concentric rings.
    for (float radius = 4.0f; radius < knobCapRadius - 3.0f; radius += 3.0f)
    {
        g.setColour(juce::Colours::black.withAlpha(0.035f));
        g.drawEllipse(disc(radius), 1.0f);
    }

    g.setColour(capColour.darker(0.8f));
    g.drawEllipse(disc(knobCapRadius - 0.8f), 1.6f);
    g.setColour(capColour.brighter(0.4f).withAlpha(0.5f));
    g.drawEllipse(disc(knobCapRadius - 2.6f), 1.0f);

    g.setColour(pointerColour);
    // Straight up from the axis to radius 40; unrotated, the pointer faces up, which the preview
    // shows for a proportion of 0.5.
    g.drawLine({axis, onCircle(knobCapRadius - 3.0f, 0.0f)}, 5.0f);
    return image;
}
} // namespace KnobArt
