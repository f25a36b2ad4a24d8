#pragma once

#include "editor/BlackKnob.h"
#include "editor/BlackPushButton.h"
#include "editor/DocumentFetch.h"
#include "editor/KwelUI.h"
#include "editor/YellowKnob.h"
#include "processor/PluginIdentity.h"

#include <array>
#include <memory>

class Zor551AudioProcessor;

/** Where the editor asks for the latest published version of the plug-in, and how long a
    connection attempt or a stalled transfer may take before the check gives up. */
struct VersionCheckSource
{
    juce::URL address{juce::String("http://kwelaudio.example/versions.xml")};
    int timeoutMs = 3000;
};

/**
    The editor's whole 300 x 525 face: a bitmap front panel with the Frequency and Range
    knobs, the In, HF and three listen push buttons, the ten-LED gain-reduction meter, the
    status LEDs, the version label and a download link shown when the maker publishes a
    version other than this one.

    The component polls the processor while it is visible (controls every 80 ms, meter every
    50 ms) and turns the user's knob moves and button clicks into parameter changes inside
    host gestures. One second after construction it fetches the maker's version document on a
    background thread.
*/
class ZOR551UI : public KwelUI<Zor551AudioProcessor>,
                 public juce::MultiTimer,
                 public juce::Slider::Listener,
                 public juce::Button::Listener
{
public:
    static constexpr int refreshTimerId = 0;
    static constexpr int meterTimerId = 2;
    static constexpr int versionCheckTimerId = 5;

    /** The running version, shown on the panel and compared with the published one. */
    static constexpr const char* versionText = PluginIdentity::versionString;
    static constexpr const char* downloadsAddress = "http://kwelaudio.example/downloads.php";

    /** Lower edges in dB of the meter's rows, top row first: a row lights above its edge. */
    static constexpr std::array<double, 10> meterThresholdsDb{1.0, 2.0,  3.0,  4.0,  6.0,
                                                              8.0, 10.0, 12.0, 15.0, 20.0};

    explicit ZOR551UI(Zor551AudioProcessor& p, VersionCheckSource versionSource = {});
    ~ZOR551UI() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void visibilityChanged() override;

    void timerCallback(int timerId) override;

    void sliderValueChanged(juce::Slider* slider) override;
    void sliderDragStarted(juce::Slider* slider) override;
    void sliderDragEnded(juce::Slider* slider) override;
    void buttonClicked(juce::Button* button) override;

    /** Copies the parameters into the buttons, knobs and status LEDs, sending nothing. */
    void updateControls();
    /** Lights the meter's LEDs from the processor's gain reduction. */
    void updateMeter();
    /** Lights each meter row whose threshold the gain reduction exceeds; NaN lights none. */
    void showGainReduction(double gainReductionDb);
    /** Stops its timer and starts the one fetch of the version document. */
    void checkForNewVersion();
    /** Whether the version check has come to its end and left the link as it will stay. */
    bool isVersionCheckDone() const noexcept { return versionCheckDone; }

    // The children, owned here; read by the callbacks above and by tests.
    std::array<std::unique_ptr<juce::ImageButton>, 3> listenLeds;
    std::unique_ptr<BlackPushButton> inButton;
    std::unique_ptr<BlackPushButton> hfButton;
    std::array<std::unique_ptr<juce::ImageButton>, 10> meterLeds;
    std::unique_ptr<juce::ImageButton> inLed;
    std::unique_ptr<juce::ImageButton> hfLed;
    std::unique_ptr<YellowKnob> frequencyKnob;
    std::unique_ptr<BlackKnob> rangeKnob;
    std::unique_ptr<juce::Label> versionLabel;
    std::unique_ptr<juce::HyperlinkButton> newVersionLink;
    std::array<std::unique_ptr<BlackPushButton>, 3> listenButtons;

private:
    std::unique_ptr<juce::ImageButton> makeLed();
    template <typename Knob> std::unique_ptr<Knob> makeKnob();
    std::unique_ptr<juce::Label> makeVersionLabel();
    std::unique_ptr<juce::HyperlinkButton> makeNewVersionLink();
    template <typename Child>
    void show(std::unique_ptr<Child>& member, std::unique_ptr<Child> child);

    void toggleParameter(int parameterIndex);
    void showPublishedVersion(const DocumentFetch::Result& result);
    void showVersionFromDocument(const juce::String& documentText);

    std::array<juce::Image, 2> backgroundImages;
    bool versionCheckDone = false;

    // Declared last so that it goes first: a fetch in flight is cancelled before any
    // child that its result would touch is deleted.
    std::unique_ptr<DocumentFetch> versionFetch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZOR551UI)
};
