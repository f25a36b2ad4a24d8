#pragma once

#include <juce_graphics/juce_graphics.h>

// The typefaces the artwork is lettered with, read straight from TrueType files so that the
// pictures do not depend on the machine's font configuration.
class ArtworkFonts
{
public:
    // Reads the DejaVu files from `directory`; check isValid() before drawing.
    explicit ArtworkFonts(const juce::File& directory);

    bool isValid() const noexcept;

    juce::Font regular(float height) const;
    juce::Font condensed(float height) const;
    juce::Font bold(float height) const;
    juce::Font condensedBold(float height) const;

    static juce::File defaultDirectory();

private:
    static juce::Typeface::Ptr load(const juce::File& file);

    juce::Typeface::Ptr regularFace, condensedFace, boldFace, condensedBoldFace;
};
