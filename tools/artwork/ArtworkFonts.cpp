/*
 * Reads four DejaVu TrueType files into typefaces once, at construction, and makes fonts of any
 * requested height from them. A file that cannot be read leaves its typeface null, and isValid
 * reports that.
 */
#include "ArtworkFonts.h"

ArtworkFonts::ArtworkFonts(const juce::File& directory)
    : regularFace(load(directory.getChildFile("DejaVuSans.ttf"))),
      condensedFace(load(directory.getChildFile("DejaVuSansCondensed.ttf"))),
      boldFace(load(directory.getChildFile("DejaVuSans-Bold.ttf"))),
      condensedBoldFace(load(directory.getChildFile("DejaVuSansCondensed-Bold.ttf")))
{
}

bool ArtworkFonts::isValid() const noexcept
{
    return regularFace != nullptr && condensedFace != nullptr && boldFace != nullptr &&
           condensedBoldFace != nullptr;
}

juce::Font ArtworkFonts::regular(float height) const
{
    return juce::Font(regularFace).withHeight(height);
}

juce::Font ArtworkFonts::condensed(float height) const
{
    return juce::Font(condensedFace).withHeight(height);
}

juce::Font ArtworkFonts::bold(float height) const
{
    return juce::Font(boldFace).withHeight(height);
}

juce::Font ArtworkFonts::condensedBold(float height) const
{
    return juce::Font(condensedBoldFace).withHeight(height);
}

juce::File ArtworkFonts::defaultDirectory()
{
    return juce::File("/usr/share/fonts/truetype/dejavu");
}

juce::Typeface::Ptr ArtworkFonts::load(const juce::File& file)
{
    juce::MemoryBlock data;

    // A missing, unreadable or empty file yields a null typeface instead of an error, so the
    // failure shows only through isValid.
    if (!file.loadFileAsData(data) || data.isEmpty())
        return nullptr;

    // The typeface is built from the file's bytes in memory, not looked up among the installed
    // fonts.
    return juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize());
}
