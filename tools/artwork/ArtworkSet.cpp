/*
 * Renders every knob layer, both button states, the LED and both panel halves into memory, each
 * paired with the file name the preview loads it by, and writes images out as PNG.
 */
#include "ArtworkSet.h"

#include "ButtonArt.h"
#include "KnobArt.h"
#include "LedArt.h"
#include "PanelArt.h"

#include <tuple>

std::vector<ArtworkFile> renderArtwork(const ArtworkFonts& fonts)
{
    std::vector<ArtworkFile> files;
    // Body, grip and shading are rendered once and shared by both knobs; only layer 3, the cap,
    // differs with the colours.
    const juce::Image sharedLayers[]{KnobArt::body(), KnobArt::grip(), KnobArt::shading()};

    for (const auto& [prefix, capColour, pointerColour] :
         {std::make_tuple("yellow", KnobArt::yellowCap, KnobArt::yellowCapPointer),
          std::make_tuple("black", KnobArt::blackCap, KnobArt::blackCapPointer)})
    {
        const juce::String knob(prefix);

        for (int layer = 0; layer < 3; ++layer)
            files.push_back(
                {knob + "_knob_layer" + juce::String(layer) + ".png", sharedLayers[layer]});

        // The cap comes last so that it is layer 3, the top layer, which the preview turns
        // together with the grip.
        files.push_back({knob + "_knob_layer3.png", KnobArt::cap(capColour, pointerColour)});
    }

    files.push_back({"button_off.png", ButtonArt::raised()});
    files.push_back({"button_on.png", ButtonArt::pressed()});
    files.push_back({"led.png", LedArt::lit()});

    // The panel is drawn whole and then split into halves 0 and 1, so any art that crosses the
    // middle joins up.
    const auto panel = PanelArt(fonts).renderWhole();
    files.push_back({"left_panel.png", PanelArt::half(panel, 0)});
    files.push_back({"right_panel.png", PanelArt::half(panel, 1)});
    return files;
}

bool writePng(const juce::Image& image, const juce::File& file)
{
    // FileOutputStream appends to an existing file, so any old file is deleted first; if it cannot
    // be deleted, false is returned.
    if (file.exists() && !file.deleteFile())
        return false;

    juce::FileOutputStream stream(file);

    return stream.openedOk() && juce::PNGImageFormat().writeImageToStream(image, stream);
}
