#pragma once

#include "ArtworkFonts.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Every picture the editor embeds, under the file name it is embedded from.
struct ArtworkFile
{
    juce::String fileName;
    juce::Image image;
};

std::vector<ArtworkFile> renderArtwork(const ArtworkFonts& fonts);

// Writes `image` as a PNG file, replacing any file there: RGBA (colour type 6) for an image
// with an alpha channel, RGB (colour type 2) for an opaque one.
bool writePng(const juce::Image& image, const juce::File& file);
