// The timers, the polling of the processor and the control callbacks of ZOR551UI.

#include "editor/ZOR551UI.h"

#include "processor/ParameterTable.h"
#include "processor/Zor551AudioProcessor.h"

namespace
{
// An alpha of 0 leaves the LED in place with its bounds, but it draws nothing.
void setLit(juce::Component& led, bool lit)
{
    led.setAlpha(lit ? 1.0f : 0.0f);
}
} // namespace

// The refresh and meter timers run only while the component is visible. The version timer fires
// once, because checkForNewVersion stops it. Any other id is ignored.
void ZOR551UI::timerCallback(int timerId)
{
    switch (timerId)
    {
    case refreshTimerId:
        updateControls();
        break;
    case meterTimerId:
        updateMeter();
        break;
    case versionCheckTimerId:
        checkForNewVersion();
        break;
    default:
        break;
    }
}

void ZOR551UI::updateControls()
{
    const auto& parameters = processor->getParameterSet();

    const bool in = parameters.inParameter->on.load(std::memory_order_relaxed);
    // dontSendNotification keeps these updates away from sliderValueChanged and buttonClicked, so
    // polling never writes a parameter back to the host.
    inButton->setToggleState(in, juce::dontSendNotification);
    setLit(*inLed, in);

    const bool hf = parameters.hfParameter->on.load(std::memory_order_relaxed);
    hfButton->setToggleState(hf, juce::dontSendNotification);
    setLit(*hfLed, hf);

    frequencyKnob->setValue(parameters.frequencyParameter->getValue(), juce::dontSendNotification);
    rangeKnob->setValue(parameters.rangeParameter->getValue(), juce::dontSendNotification);

    for (size_t k = 0; k < listenButtons.size(); ++k)
    {
        // Mode k lights button and LED k. A mode outside 0...2 leaves all three dark.
        const bool selected = parameters.listenModeParameter->mode.load(
                                  std::memory_order_relaxed) == static_cast<int>(k);
        listenButtons[k]->setToggleState(selected, juce::dontSendNotification);
        setLit(*listenLeds[k], selected);
    }
}

void ZOR551UI::updateMeter()
{
    showGainReduction(processor->getGainReductionDb());
}

void ZOR551UI::showGainReduction(double gainReductionDb)
{
    // The comparison is strict. At 5 dB, rows 0 to 3 (edges 1, 2, 3 and 4) light; at exactly 4 dB,
    // only rows 0 to 2 do.
    for (size_t k = 0; k < meterLeds.size(); ++k)
        setLit(*meterLeds[k], gainReductionDb > meterThresholdsDb[k]);
}

void ZOR551UI::visibilityChanged()
{
    // startTimer on a timer that is already running restarts it.
    if (isVisible())
    {
        startTimer(refreshTimerId, 80);
        startTimer(meterTimerId, 50);
    }
    else
    {
        stopTimer(refreshTimerId);
        stopTimer(meterTimerId);
    }
}

void ZOR551UI::buttonClicked(juce::Button* button)
{
    // In and HF flip their parameter. Listen button k sets listenMode to 0.5 * k, so buttons 0, 1
    // and 2 send 0, 0.5 and 1.
    if (button == inButton.get())
        toggleParameter(ParameterTable::in);
    else if (button == hfButton.get())
        toggleParameter(ParameterTable::hf);

    for (size_t k = 0; k < listenButtons.size(); ++k)
        if (button == listenButtons[k].get())
            setParameterWithGesture(ParameterTable::listenMode, 0.5 * static_cast<double>(k));
}

void ZOR551UI::toggleParameter(int parameterIndex)
{
    // The new value is 1 minus the current one, so 0 becomes 1 and 1 becomes 0. An index with no
    // parameter is ignored.
    if (auto* parameter = getParameter(parameterIndex))
        setParameterWithGesture(parameterIndex, 1.0 - parameter->getValue());
}

void ZOR551UI::sliderValueChanged(juce::Slider* slider)
{
    const auto value = static_cast<float>(slider->getValue());

    // Only the two knobs are handled; any other slider is ignored.
    if (slider == frequencyKnob.get())
        getParameter(ParameterTable::frequency)->setValueNotifyingHost(value);
    else if (slider == rangeKnob.get())
        getParameter(ParameterTable::range)->setValueNotifyingHost(value);
}

void ZOR551UI::sliderDragStarted(juce::Slider* slider)
{
    // Drag start and drag end bracket the value changes that sliderValueChanged sends during the
    // drag.
    beginGestureFor(slider);
}

void ZOR551UI::sliderDragEnded(juce::Slider* slider)
{
    endGestureFor(slider);
}
