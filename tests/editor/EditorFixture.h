#pragma once

#include "EditorTestSupport.h"

#include "editor/Zor551AudioProcessorEditor.h"
#include "processor/Zor551AudioProcessor.h"

#include <gtest/gtest.h>

#include <vector>

/** A version check that no server answers: nothing listens on the discard port of the local
    host, so the connection is refused at once and the link stays hidden. */
inline VersionCheckSource unansweredVersionSource()
{
    return {juce::URL("http://127.0.0.1:9/versions.xml"), 1000};
}

/** A processor with its editor, built as a host builds them. */
class EditorFixture : public ::testing::Test
{
protected:
    Zor551AudioProcessor processor;
    Zor551AudioProcessorEditor editor{processor, unansweredVersionSource()};
    ZOR551UI& ui = editor.getUI();

    /** Sets a parameter as a host does, through the parameter object. */
    void setFromHost(int index, float value) { processor.getParameters()[index]->setValue(value); }

    /** Every LED, listen LEDs first, then the meter, then In and HF. */
    std::vector<juce::ImageButton*> allLeds() const
    {
        std::vector<juce::ImageButton*> leds;

        for (auto& led : ui.listenLeds)
            leds.push_back(led.get());

        for (auto& led : ui.meterLeds)
            leds.push_back(led.get());

        leds.push_back(ui.inLed.get());
        leds.push_back(ui.hfLed.get());
        return leds;
    }

    static bool isLit(const juce::Component& led)
    {
        EXPECT_TRUE(led.getAlpha() == 0.0f || led.getAlpha() == 1.0f) << led.getAlpha();
        return led.getAlpha() == 1.0f;
    }

    /** Shows the component and waits for the refresh and meter timers to have ticked a few
        times. */
    void showAndRefresh()
    {
        ui.setVisible(false);
        ui.setVisible(true);
        pumpMessages(300);
    }
};
