// zor551-artwork: draws the editor's pictures and writes them as PNG files.
//
//   zor551-artwork OUTPUT_DIR [--fonts FONT_DIR] [--preview PREVIEW_PNG [--scale N]]
//
// OUTPUT_DIR receives the ten embedded images; FONT_DIR holds the DejaVu TrueType files
// (Debian's fonts-dejavu-core). With --preview it also writes the editor's face put together
// from the written files, enlarged N times (default 2).

#include "ArtworkPreview.h"
#include "ArtworkSet.h"

#include <iostream>

namespace
{
juce::String optionValue(const juce::StringArray& args, const juce::String& option,
                         const juce::String& fallback)
{
    const int index = args.indexOf(option);
    return index >= 0 && index + 1 < args.size() ? args[index + 1] : fallback;
}

int fail(const juce::String& message)
{
    std::cerr << "zor551-artwork: " << message << "\n";
    return 1;
}
} // namespace

int main(int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add(argv[i]);

    if (args.isEmpty() || args[0].startsWith("--"))
        return fail("usage: zor551-artwork OUTPUT_DIR [--fonts FONT_DIR] "
                    "[--preview PREVIEW_PNG [--scale N]]");

    const auto outputDirectory = juce::File::getCurrentWorkingDirectory().getChildFile(args[0]);
    const ArtworkFonts fonts(juce::File::getCurrentWorkingDirectory().getChildFile(
        optionValue(args, "--fonts", ArtworkFonts::defaultDirectory().getFullPathName())));

    if (!fonts.isValid())
        return fail("cannot read the DejaVu fonts");

    if (!outputDirectory.createDirectory())
        return fail("cannot create " + outputDirectory.getFullPathName());

    for (const auto& artwork : renderArtwork(fonts))
        if (!writePng(artwork.image, outputDirectory.getChildFile(artwork.fileName)))
            return fail("cannot write " + artwork.fileName);

    const auto previewPath = optionValue(args, "--preview", {});

    if (previewPath.isNotEmpty())
    {
        const float scale = optionValue(args, "--scale", "2").getFloatValue();
        const auto preview = renderArtworkPreview(outputDirectory, scale);

        if (!writePng(preview, juce::File::getCurrentWorkingDirectory().getChildFile(previewPath)))
            return fail("cannot write the preview");
    }
    return 0;
}
