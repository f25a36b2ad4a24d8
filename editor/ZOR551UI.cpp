/*
 * Builds the plug-in's front panel. The constructor creates and shows every child, binds the knobs
 * and buttons to their parameters, hides the download link and starts a one-second timer that
 * later launches the version fetch. The fetch reports back through showPublishedVersion. resized()
 * gives each child its fixed rectangle from PanelLayout, and paint() stretches the two background
 * bitmaps side by side beneath the children.
 */
#include "editor/ZOR551UI.h"

#include "editor/EditorImages.h"
#include "editor/PanelLayout.h"
#include "processor/ParameterTable.h"
#include "processor/Zor551AudioProcessor.h"

ZOR551UI::ZOR551UI(Zor551AudioProcessor& p, VersionCheckSource versionSource)
{
    for (auto& led : listenLeds)
        show(led, makeLed());

    show(inButton, std::make_unique<BlackPushButton>());
    show(hfButton, std::make_unique<BlackPushButton>());

    for (auto& led : meterLeds)
        show(led, makeLed());

    show(inLed, makeLed());
    show(hfLed, makeLed());
    show(frequencyKnob, makeKnob<YellowKnob>());
    show(rangeKnob, makeKnob<BlackKnob>());
    show(versionLabel, makeVersionLabel());
    show(newVersionLink, makeNewVersionLink());

    for (auto& button : listenButtons)
        show(button, std::make_unique<BlackPushButton>());

    backgroundImages = {loadEditorImage("left_panel_png"), loadEditorImage("right_panel_png")};

    processor = &p;
    auto& parameters = p.getParameterSet();
    // Double-clicking a knob returns it to its parameter's default. JUCE gives that default as a
    // normalised 0...1 value, which is also the knob's own range.
    frequencyKnob->setDoubleClickReturnValue(true,
                                             parameters.frequencyParameter->getDefaultValue());
    rangeKnob->setDoubleClickReturnValue(true, parameters.rangeParameter->getDefaultValue());

    // Stays hidden until a fetched document names a different version.
    newVersionLink->setVisible(false);

    // This only builds the fetch. No request is made until checkForNewVersion runs from the
    // version timer, one second later.
    versionFetch = std::make_unique<DocumentFetch>(versionSource.address, versionSource.timeoutMs,
                                                   [this](const DocumentFetch::Result& result)
                                                   { showPublishedVersion(result); });
    startTimer(versionCheckTimerId, 1000);

    addParameterComponent(ParameterTable::frequency, frequencyKnob.get());
    addParameterComponent(ParameterTable::range, rangeKnob.get());
    addParameterComponent(ParameterTable::hf, hfButton.get());
    addParameterComponent(ParameterTable::in, inButton.get());

    // All three listen buttons share the listenMode parameter. buttonClicked tells them apart by
    // the value each one sends.
    for (auto& button : listenButtons)
        addParameterComponent(ParameterTable::listenMode, button.get());

    // This must come after every child exists, because the size change calls resized(), which
    // dereferences each of them.
    setSize(PanelLayout::width, PanelLayout::height);

    // The push buttons report clicks to buttonClicked. The knobs got this listener in makeKnob.
    for (auto* button : {inButton.get(), hfButton.get(), listenButtons[0].get(),
                         listenButtons[1].get(), listenButtons[2].get()})
        button->addListener(this);
}

ZOR551UI::~ZOR551UI() = default;

// The member takes ownership before the child is added. The component itself keeps only a
// reference.
template <typename Child>
void ZOR551UI::show(std::unique_ptr<Child>& member, std::unique_ptr<Child> child)
{
    member = std::move(child);
    addAndMakeVisible(*member);
}

std::unique_ptr<juce::ImageButton> ZOR551UI::makeLed()
{
    // All LEDs show the same lit image in every button state; lit or dark is their alpha.
    auto led = std::make_unique<juce::ImageButton>("new button");
    const auto transparent = juce::Colour(0x00000000);
    led->setImages(false, true, true, loadEditorImage("led_png"), 1.0f, transparent, {}, 1.0f,
                   transparent, {}, 1.0f, transparent, 0.0f);
    return led;
}

template <typename Knob> std::unique_ptr<Knob> ZOR551UI::makeKnob()
{
    auto knob = std::make_unique<Knob>("new slider");
    // The range is continuous 0...1, the same as a normalised parameter value, so
    // sliderValueChanged can pass the knob's value on unchanged.
    knob->setRange(0.0, 1.0, 0.0);
    knob->setSliderStyle(juce::Slider::RotaryVerticalDrag);
    knob->setTextBoxStyle(juce::Slider::NoTextBox, false, 80, 20);
    knob->addListener(this);
    return knob;
}

std::unique_ptr<juce::Label> ZOR551UI::makeVersionLabel()
{
    auto label = std::make_unique<juce::Label>("new label", versionText);
    label->setFont(juce::Font(10.1f, juce::Font::plain));
    label->setJustificationType(juce::Justification::centred);
    label->setEditable(false, false, false);
    label->setColour(juce::Label::textColourId, juce::Colour(0xff636363));
    label->setColour(juce::TextEditor::textColourId, juce::Colour(0xff000000));
    label->setColour(juce::TextEditor::backgroundColourId, juce::Colour(0x00000000));
    return label;
}

std::unique_ptr<juce::HyperlinkButton> ZOR551UI::makeNewVersionLink()
{
    auto link = std::make_unique<juce::HyperlinkButton>(TRANS("New version available"),
                                                        juce::URL(downloadsAddress));
    link->setTooltip(TRANS(downloadsAddress));
    link->setColour(juce::HyperlinkButton::textColourId, juce::Colour(0xccffffff));
    return link;
}

void ZOR551UI::resized()
{
    // Sets child i to bounds i. Each bounds list needs at least as many entries as its array: 3
    // listen LEDs, 10 meter LEDs and 3 listen buttons.
    const auto place = [](auto& children, const auto& bounds)
    {
        for (size_t i = 0; i < children.size(); ++i)
            children[i]->setBounds(bounds[i]);
    };

    place(listenLeds, PanelLayout::listenLeds);
    inButton->setBounds(PanelLayout::inButton);
    hfButton->setBounds(PanelLayout::hfButton);
    place(meterLeds, PanelLayout::meterLeds);
    inLed->setBounds(PanelLayout::inLed);
    hfLed->setBounds(PanelLayout::hfLed);
    frequencyKnob->setBounds(PanelLayout::frequencyKnob);
    rangeKnob->setBounds(PanelLayout::rangeKnob);
    versionLabel->setBounds(PanelLayout::versionLabel);
    newVersionLink->setBounds(PanelLayout::newVersionLink);
    place(listenButtons, PanelLayout::listenButtons);
}

void ZOR551UI::paint(juce::Graphics& g)
{
    // The black fill shows through wherever an image is transparent or empty.
    g.fillAll(juce::Colours::black);

    // Each image is stretched into half the width at full height, whatever its own size. At 300
    // wide, image 0 fills x 0 to 150 and image 1 fills x 150 to 300.
    const auto halfWidth = juce::roundToInt(getWidth() * 0.5);
    const auto height = getHeight();

    for (size_t half = 0; half < backgroundImages.size(); ++half)
    {
        const auto& image = backgroundImages[half];
        g.setColour(juce::Colours::black);
        g.drawImage(image, static_cast<int>(half) * halfWidth, 0, halfWidth, height, 0, 0,
                    image.getWidth(), image.getHeight());
    }
}
