#pragma once

#include "ArtworkFonts.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The front panel behind the editor's controls, painted whole at twice the editor's size and
// then cut into the left and right 300 x 1050 halves that the editor draws at half size.
class PanelArt
{
public:
    explicit PanelArt(const ArtworkFonts& fontsToUse);

    // The whole panel, 600 x 1050, opaque.
    juce::Image renderWhole() const;

    // The left (0) or right (1) 300 x 1050 half of a whole panel, opaque.
    static juce::Image half(const juce::Image& whole, int index);

private:
    struct ScaleMark
    {
        float proportion;
        juce::String text;
    };

    void drawEdges(juce::Graphics& g) const;
    void drawScrews(juce::Graphics& g) const;
    void drawTitle(juce::Graphics& g) const;
    void drawMeter(juce::Graphics& g) const;
    void drawSwitches(juce::Graphics& g) const;
    void drawKnobScales(juce::Graphics& g) const;
    void drawListenSection(juce::Graphics& g) const;
    void drawNamePlate(juce::Graphics& g) const;

    void drawKnobScale(juce::Graphics& g, juce::Point<float> centre, int minorSteps,
                       const std::vector<ScaleMark>& marks) const;
    // Prints `text` reading upwards, centred on `centre`.
    void printVertical(juce::Graphics& g, const juce::String& text,
                       juce::Point<float> centre) const;
    void print(juce::Graphics& g, const juce::String& text, const juce::Font& font,
               juce::Rectangle<float> area, juce::Justification justification,
               juce::Colour colour) const;

    const ArtworkFonts& fonts;
};
