// zor551-editor-snapshot: draws the plug-in window alone, as a new plug-in instance shows it
// once its controls have followed the parameters, and writes it as a PNG file.
//
//   zor551-editor-snapshot <output.png>
//
// Used by docs/take-editor-screenshot.sh.

#include "editor/Zor551AudioProcessorEditor.h"
#include "processor/Zor551AudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
bool writeSnapshot(const juce::File& file)
{
    Zor551AudioProcessor processor;
    Zor551AudioProcessorEditor editor(processor);

    // What the editor's timers show a moment after it opens; the snapshot is taken before the
    // version check's timer could start.
    auto& ui = editor.getUI();
    ui.updateControls();
    ui.updateMeter();

    const auto image = editor.createComponentSnapshot(editor.getLocalBounds(), true, 1.0f);

    file.deleteFile();
    juce::FileOutputStream stream(file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream(image, stream);
}
} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "Usage: zor551-editor-snapshot <output.png>\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juceGui;
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);

    if (!writeSnapshot(file))
    {
        std::cerr << "Cannot write " << file.getFullPathName() << "\n";
        return 1;
    }

    return 0;
}
