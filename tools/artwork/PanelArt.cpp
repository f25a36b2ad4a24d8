/*
 * Paints the front panel on a brushed-metal ground and slices it into halves. renderWhole draws
 * every part on one Graphics in a fixed order, lighting and bevels first so the later parts sit
 * above them. Positions come from ArtworkLayout through panelCentre and buttonCentre, so holes and
 * dark LED marks land under the editor's controls. Each label goes through print, which lays a
 * dark copy 1.5 px lower as its shadow; half then cuts the finished image at multiples of
 * panelHalfWidth.
 */
#include "PanelArt.h"

#include "ArtworkLayout.h"
#include "BrushedMetal.h"
#include "LedArt.h"
#include "PanelParts.h"
#include "processor/ParameterTable.h"
#include "processor/PluginIdentity.h"

namespace
{
using namespace ArtworkLayout;

// Exactly two halves side by side; half() depends on this when it shifts the image by
// panelHalfWidth.
constexpr int wholeWidth = panelHalfWidth * 2;
const juce::Colour metalBase{0xff2d2e31};
const juce::Colour ink{0xffeae7dc};
const juce::Colour softInk{0xffb4b3ad};
// The same ARGB value as KnobArt::yellowCap.
const juce::Colour accent{0xffe8b923};

// The knobs turn 297 degrees; a proportion p stands (p - 0.5) x 297 degrees clockwise from up.
float knobAngle(float proportion)
{
    // Angles run clockwise from up, as getPointOnCircumference reads them: p = 0 gives -148.5
    // degrees, p = 0.5 gives 0 and p = 1 gives +148.5 degrees.
    return (proportion - 0.5f) * juce::degreesToRadians(297.0f);
}

// The gain reduction in dB above which each meter LED lights, top first.
const std::array<int, 10> meterThresholds{1, 2, 3, 4, 6, 8, 10, 12, 15, 20};
} // namespace

// Only a reference is kept, so the fonts must outlive this object.
PanelArt::PanelArt(const ArtworkFonts& fontsToUse) : fonts(fontsToUse) {}

juce::Image PanelArt::renderWhole() const
{
    auto image = BrushedMetal::render(wholeWidth, panelHeight, metalBase, 551);
    juce::Graphics g(image);

    drawEdges(g);
    drawScrews(g);
    drawTitle(g);
    drawMeter(g);
    drawSwitches(g);
    drawKnobScales(g);
    drawListenSection(g);
    drawNamePlate(g);
    return image;
}

// Index 0 draws the whole panel at x = 0; index 1 shifts it left by one half width so the right
// half lands at the origin. The result is not cleared first, since the opaque whole covers every
// pixel of it.
juce::Image PanelArt::half(const juce::Image& whole, int index)
{
    juce::Image result(juce::Image::RGB, panelHalfWidth, panelHeight, false);
    juce::Graphics g(result);
    g.drawImageAt(whole, -index * panelHalfWidth, 0);
    return result;
}

void PanelArt::drawEdges(juce::Graphics& g) const
{
    const juce::Rectangle<float> panel(0.0f, 0.0f, (float)wholeWidth, (float)panelHeight);

    // Broad light from above, falling off towards the bottom.
    g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(0.07f), 0.0f, 0.0f,
                                           juce::Colours::black.withAlpha(0.18f), 0.0f,
                                           (float)panelHeight, false));
    // A vertical wash from 7 % white at the top to 18 % black at the bottom over the whole strip.
    g.fillRect(panel);

    // Bevelled edges of the strip.
    g.setColour(juce::Colours::white.withAlpha(0.35f));
    // The top 2 px and the left 2 px are lightened and the bottom 3 px and right 3 px darkened, so
    // the light seems to come from the top left.
    g.fillRect(panel.withHeight(2.0f));
    g.setColour(juce::Colours::white.withAlpha(0.18f));
    g.fillRect(panel.withWidth(2.0f));
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    // Trimming all but 3 px off the top leaves the bottom 3 px strip.
    g.fillRect(panel.withTrimmedTop((float)panelHeight - 3.0f));
    g.fillRect(panel.withTrimmedLeft((float)wholeWidth - 3.0f));
}

void PanelArt::drawScrews(juce::Graphics& g) const
{
    // One screw near the top and one near the bottom of each half; the x < 300 test picks the left
    // half so that each of the four gets its own slot angle.
    for (const auto x : {150.0f, 450.0f})
    {
        PanelParts::drawScrew(g, {x, 34.0f}, x < 300.0f ? 0.35f : -0.2f);
        PanelParts::drawScrew(g, {x, (float)panelHeight - 34.0f}, x < 300.0f ? 0.7f : 0.1f);
    }
}

void PanelArt::drawTitle(juce::Graphics& g) const
{
    // The title reads across the top screw.
    const auto font = fonts.bold(40.0f);
    // "de-" is right-aligned to end at x 130 and "esser" starts at x 172, leaving a gap from 130
    // to 172 around the screw at x 150, whose head spans 136 to 164.
    print(g, "de-", font, {20.0f, 12.0f, 110.0f, 44.0f}, juce::Justification::centredRight, ink);
    print(g, "esser", font, {172.0f, 12.0f, 128.0f, 44.0f}, juce::Justification::centredLeft, ink);

    // A dark window for the editor's version label, so that its grey text reads on the metal.
    const auto version = versionLabel.toFloat() * artScale;
    // versionLabel is scaled by artScale into panel coordinates before a 92 x 34 window is centred
    // on it.
    PanelParts::drawRecess(g, version.withSizeKeepingCentre(92.0f, 34.0f), 6.0f);
}

void PanelArt::drawMeter(juce::Graphics& g) const
{
    // The recess runs from 22 px above the first LED to 22 px below the last, which takes
    // meterLeds to be ordered top to bottom.
    const auto top = panelCentre(meterLeds.front()).y - 22.0f;
    const auto bottom = panelCentre(meterLeds.back()).y + 22.0f;
    PanelParts::drawRecess(g, {54.0f, top, 46.0f, bottom - top}, 9.0f);

    for (size_t i = 0; i < meterLeds.size(); ++i)
    {
        const auto centre = panelCentre(meterLeds[i]);
        LedArt::drawDarkMark(g, centre);
        // The threshold numbers start at x 106, just right of the recess, which ends at x 100.
        print(g, juce::String(meterThresholds[i]), fonts.condensedBold(19.0f),
              {106.0f, centre.y - 12.0f, 40.0f, 24.0f}, juce::Justification::centredLeft, ink);
    }

    // The vertical caption is centred on x 28 and halfway down the meter.
    printVertical(g, "GAIN REDUCTION  dB", {28.0f, (top + bottom) * 0.5f});
}

void PanelArt::drawSwitches(juce::Graphics& g) const
{
    const auto inCentre = buttonCentre(inButton);
    const auto hfCentre = buttonCentre(hfButton);
    PanelParts::drawButtonHole(g, inCentre);
    PanelParts::drawButtonHole(g, hfCentre);
    LedArt::drawDarkMark(g, panelCentre(inLed));
    LedArt::drawDarkMark(g, panelCentre(hfLed));

    const auto caption = fonts.bold(22.0f);
    // Both captions start 40 px right of their button's centre and are vertically centred on it.
    print(g, "IN", caption, {inCentre.x + 40.0f, inCentre.y - 14.0f, 60.0f, 28.0f},
          juce::Justification::centredLeft, ink);
    print(g, "MODE", caption, {hfCentre.x + 40.0f, hfCentre.y - 14.0f, 80.0f, 28.0f},
          juce::Justification::centredLeft, ink);
    const auto hfLedCentre = panelCentre(hfLed);
    print(g, "HF ONLY", fonts.condensed(18.0f),
          {hfLedCentre.x + 20.0f, hfLedCentre.y - 12.0f, 90.0f, 24.0f},
          juce::Justification::centredLeft, softInk);
}

void PanelArt::drawKnobScales(juce::Graphics& g) const
{
    // Twenty minor steps give 21 ticks, one every 5 % of the travel, with labels at the quarter
    // points.
    drawKnobScale(g, panelCentre(frequencyKnob), 20,
                  {{0.0f, "800 Hz"},
                   {0.25f, "1.8 kHz"},
                   {0.5f, "2.5 kHz"},
                   {0.75f, "4 kHz"},
                   {1.0f, "8 kHz"}});
    drawKnobScale(g, panelCentre(rangeKnob), 20,
                  {{0.0f, "0 dB"},
                   {ParameterTable::parameter(ParameterTable::range).defaultValue, "NORM"},
                   {0.5f, "10 dB"},
                   {1.0f, "20 dB"}});

    printVertical(g, "FREQUENCY", {28.0f, panelCentre(frequencyKnob).y + 50.0f});
    printVertical(g, "RANGE", {28.0f, panelCentre(rangeKnob).y + 20.0f});
}

void PanelArt::drawKnobScale(juce::Graphics& g, juce::Point<float> centre, int minorSteps,
                             const std::vector<ScaleMark>& marks) const
{
    // Ticks start 8 px outside the knob body; minor ticks are 7 px long and 2.2 wide, labelled
    // ones 13 px long and 3.4 wide.
    constexpr float innerRadius = knobBodyRadius + 8.0f;

    // The <= includes both ends of the travel; minorSteps must be above zero, since it divides the
    // step.
    for (int step = 0; step <= minorSteps; ++step)
    {
        const float angle = knobAngle((float)step / (float)minorSteps);
        g.setColour(softInk);
        g.drawLine({centre.getPointOnCircumference(innerRadius, angle),
                    centre.getPointOnCircumference(innerRadius + 7.0f, angle)},
                   2.2f);
    }

    const auto font = fonts.condensed(19.0f);
    constexpr float labelRadius = knobBodyRadius + 24.0f;

    for (const auto& mark : marks)
    {
        const float angle = knobAngle(mark.proportion);
        g.setColour(ink);
        g.drawLine({centre.getPointOnCircumference(innerRadius, angle),
                    centre.getPointOnCircumference(innerRadius + 13.0f, angle)},
                   3.4f);

        // The 2 px added to the measured width gives the text a little room in its box.
        const float width = font.getStringWidthFloat(mark.text) + 2.0f;
        const float height = font.getHeight();
        // The label centre is pushed out by half the box's extent along the radius, so its inner
        // side sits about at labelRadius. Straight up (sin 0, cos 1) that adds half the height; at
        // a side (sin 1, cos 0) it adds half the width.
        const float reach = labelRadius + 0.5f * (std::abs(std::sin(angle)) * width +
                                                  std::abs(std::cos(angle)) * height);
        const auto area = juce::Rectangle<float>(width, height)
                              .withCentre(centre.getPointOnCircumference(reach, angle));
        print(g, mark.text, font, area, juce::Justification::centred, ink);
    }
}

void PanelArt::drawListenSection(juce::Graphics& g) const
{
    const auto firstCentre = buttonCentre(listenButtons.front());
    const auto lastCentre = buttonCentre(listenButtons.back());

    // The frame is 256 px wide from x 330, and runs from 62 px above the first button centre to 50
    // px below the last (112 minus 62).
    const juce::Rectangle<float> frame(330.0f, firstCentre.y - 62.0f, 256.0f,
                                       lastCentre.y - firstCentre.y + 112.0f);
    PanelParts::drawEngravedLine(g, {frame.getX(), frame.getY(), frame.getX(), frame.getBottom()});
    PanelParts::drawEngravedLine(
        g, {frame.getX(), frame.getBottom(), frame.getRight(), frame.getBottom()});
    PanelParts::drawEngravedLine(
        g, {frame.getRight(), frame.getY(), frame.getRight(), frame.getBottom()});
    // The top edge is only two 60 px stubs, leaving a gap where the LISTEN title sits, 30 px tall
    // and centred on the line.
    PanelParts::drawEngravedLine(g,
                                 {frame.getX(), frame.getY(), frame.getX() + 60.0f, frame.getY()});
    PanelParts::drawEngravedLine(
        g, {frame.getRight() - 60.0f, frame.getY(), frame.getRight(), frame.getY()});
    print(g, "LISTEN", fonts.bold(24.0f),
          {frame.getX() + 60.0f, frame.getY() - 15.0f, frame.getWidth() - 120.0f, 30.0f},
          juce::Justification::centred, ink);

    // Indexed by button number, so listenButtons and listenLeds may have no more than three
    // entries.
    const juce::StringArray captions{"OUTPUT", "DETECTOR", "DS"};

    for (size_t i = 0; i < listenButtons.size(); ++i)
    {
        const auto centre = buttonCentre(listenButtons[i]);
        PanelParts::drawButtonHole(g, centre);
        LedArt::drawDarkMark(g, panelCentre(listenLeds[i]));
        // Each caption is right-aligned from 8 px inside the frame to 44 px left of its button's
        // centre.
        print(
            g, captions[(int)i], fonts.condensedBold(20.0f),
            {frame.getX() + 8.0f, centre.y - 14.0f, centre.x - 44.0f - frame.getX() - 8.0f, 28.0f},
            juce::Justification::centredRight, ink);
    }
}

void PanelArt::drawNamePlate(juce::Graphics& g) const
{
    // The maker's logo: a ring with the initial, then the name.
    const juce::Point<float> logoCentre{342.0f, 744.0f};
    g.setColour(accent);
    // The ring and its letter share one 44 x 44 box centred on the logo point.
    g.drawEllipse(juce::Rectangle<float>(44.0f, 44.0f).withCentre(logoCentre), 3.5f);
    print(g, "K", fonts.bold(30.0f), juce::Rectangle<float>(44.0f, 44.0f).withCentre(logoCentre),
          juce::Justification::centred, accent);
    print(g, "kwel", fonts.bold(34.0f), {logoCentre.x + 30.0f, logoCentre.y - 22.0f, 90.0f, 40.0f},
          juce::Justification::centredLeft, ink);
    print(g, "audio", fonts.regular(34.0f),
          {logoCentre.x + 112.0f, logoCentre.y - 22.0f, 100.0f, 40.0f},
          juce::Justification::centredLeft, softInk);

    const juce::Rectangle<float> plate(330.0f, 800.0f, 244.0f, 110.0f);
    juce::Path outline;
    outline.addRoundedRectangle(plate, 8.0f);
    // The shadow goes down first, so the plate fill covers all of it but the part offset down and
    // right.
    juce::DropShadow(juce::Colours::black.withAlpha(0.7f), 8, {2, 4}).drawForPath(g, outline);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff26272a), plate.getX(), plate.getY(),
                                           juce::Colour(0xff0b0b0c), plate.getX(),
                                           plate.getBottom(), false));
    g.fillPath(outline);
    g.setColour(juce::Colours::white.withAlpha(0.25f));
    // A faint light rim 1 px inside the plate's edge.
    g.drawRoundedRectangle(plate.reduced(1.0f), 7.0f, 1.5f);

    // One rivet 11 px in from each side, at the plate's mid height.
    for (const auto x : {plate.getX() + 11.0f, plate.getRight() - 11.0f})
        PanelParts::drawRivet(g, {x, plate.getCentreY()}, 4.5f);

    // The name fills the plate less its bottom 26 px, moved 6 px down; the subtitle uses the strip
    // from 64 px below the top to 8 px above the bottom.
    print(g, PluginIdentity::name, fonts.bold(52.0f),
          plate.withTrimmedBottom(26.0f).translated(0.0f, 6.0f), juce::Justification::centred,
          accent);
    print(g, "DE-ESSER", fonts.condensed(18.0f),
          plate.withTrimmedTop(64.0f).withTrimmedBottom(8.0f), juce::Justification::centred,
          softInk);
}

void PanelArt::printVertical(juce::Graphics& g, const juce::String& text,
                             juce::Point<float> centre) const
{
    // Restores the transform when it goes out of scope, so drawing after this call is not rotated.
    juce::Graphics::ScopedSaveState state(g);
    // A quarter turn anticlockwise about `centre` makes the 300 x 26 box stand upright and the
    // text read from the bottom up.
    g.addTransform(
        juce::AffineTransform::rotation(-juce::MathConstants<float>::halfPi, centre.x, centre.y));
    print(g, text, fonts.condensedBold(18.0f),
          juce::Rectangle<float>(300.0f, 26.0f).withCentre(centre), juce::Justification::centred,
          softInk);
}

void PanelArt::print(juce::Graphics& g, const juce::String& text, const juce::Font& font,
                     juce::Rectangle<float> area, juce::Justification justification,
                     juce::Colour colour) const
{
    // The shadow copy is drawn first, 1.5 px lower in 65 % black, and the coloured text over it;
    // false means text too long for the box is not cut to an ellipsis.
    g.setFont(font);
    g.setColour(juce::Colours::black.withAlpha(0.65f));
    g.drawText(text, area.translated(0.0f, 1.5f), justification, false);
    g.setColour(colour);
    g.drawText(text, area, justification, false);
}
