// User actions through a real window: mouse events enter at the window's peer, as they come
// from the X server, and the host's view of them is recorded by a processor listener.

#include "EditorFixture.h"

namespace
{
class GestureTest : public EditorFixture
{
protected:
    // The editor goes on the desktop as a temporary window, so it has a peer to feed raw mouse
    // events. showAndRefresh lets the timers bring the controls up to date before the test acts.
    void SetUp() override
    {
        editor.setVisible(true);
        editor.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        peer = editor.getPeer();
        ASSERT_NE(peer, nullptr);
        showAndRefresh();
    }

    // Each test removes its window, so the next SetUp builds a new peer.
    void TearDown() override { editor.removeFromDesktop(); }

    void mouse(juce::Point<float> position, bool buttonDown)
    {
        // Every event moves the clock 20 ms ahead, so events always arrive in increasing time
        // order. A press and release 20 ms apart also fall well inside a double-click interval.
        time += 20;
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, position,
                               buttonDown ? juce::ModifierKeys::leftButtonModifier
                                          : juce::ModifierKeys(),
                               juce::MouseInputSource::defaultPressure, 0.0f, time);
    }

    void click(juce::Point<float> position)
    {
        mouse(position, false);
        mouse(position, true);
        mouse(position, false);
        time += 2000; // never part of a double-click
    }

    void doubleClick(juce::Point<float> position)
    {
        // Two press and release pairs 20 ms apart make one double-click.
        mouse(position, false);
        mouse(position, true);
        mouse(position, false);
        mouse(position, true);
        mouse(position, false);
        time += 2000;
    }

    void drag(juce::Point<float> from, juce::Point<float> to, int steps)
    {
        mouse(from, false);
        mouse(from, true);

        // The pointer moves in equal fractions of the distance. For example, 10 steps over 50 px
        // move it 5 px per event and end exactly at to.
        for (int i = 1; i <= steps; ++i)
            mouse(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)), true);

        mouse(to, false);
        time += 2000;
    }

    void wheel(juce::Point<float> position, float deltaY)
    {
        // Moving the pointer to the position first makes the wheel event go to the component under
        // it.
        mouse(position, false);
        time += 20;
        juce::MouseWheelDetails details{};
        details.deltaY = deltaY;
        peer->handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse, position, time,
                               details);
        time += 2000;
    }

    static juce::Point<float> centreOf(const juce::Component& c)
    {
        return c.getBounds().getCentre().toFloat();
    }

    /** Checks that the host heard only parameter index, every change inside a begin/end
        bracket with the value already stored, and returns the number of changes. */
    static int expectBracketedChanges(const std::vector<HostEvent>& events, int index)
    {
        // open is true between a begin and its end. A second begin while it is set would be a
        // nested gesture.
        bool open = false;
        int changes = 0;

        for (const auto& e : events)
        {
            EXPECT_EQ(e.index, index);

            switch (e.kind)
            {
            case HostEvent::Kind::begin:
                EXPECT_FALSE(open) << "gestures do not nest";
                open = true;
                break;
            case HostEvent::Kind::change:
                EXPECT_TRUE(open) << "a change outside a gesture";
                // storedValue is the parameter's value at the moment the host is told. It must
                // already equal the value sent, so the parameter is stored before the host hears
                // of it.
                EXPECT_NEAR(e.storedValue, e.value, 1e-6);
                ++changes;
                break;
            case HostEvent::Kind::end:
                EXPECT_TRUE(open) << "an end without a begin";
                open = false;
                break;
            }
        }

        EXPECT_FALSE(open) << "the last gesture is closed";
        return changes;
    }

    juce::ComponentPeer* peer = nullptr;
    // The clock starts at the real time and only moves forward from there.
    juce::int64 time = juce::Time::currentTimeMillis();
};

struct ButtonCase
{
    const char* name;
    int index;
    float sent;
};

std::ostream& operator<<(std::ostream& out, const ButtonCase& c)
{
    return out << c.name;
}

class ButtonClick : public GestureTest, public ::testing::WithParamInterface<ButtonCase>
{
protected:
    // Maps a case name to its button. "in" and "hf" are named; "listenN" uses its trailing number,
    // so "listen2" gives listenButtons[2].
    juce::Button& button()
    {
        const juce::String name(GetParam().name);

        if (name == "in")
            return *ui.inButton;

        if (name == "hf")
            return *ui.hfButton;

        return *ui.listenButtons[static_cast<size_t>(name.getTrailingIntValue())];
    }
};

TEST_P(ButtonClick, ReachesTheHostAsBeginValueEnd)
{
    const auto& c = GetParam();
    HostRecorder host(processor);
    click(centreOf(button()));

    // A click must give exactly one begin, one change and one end.
    ASSERT_EQ(host.events.size(), 3u);
    EXPECT_EQ(host.events[0].kind, HostEvent::Kind::begin);
    EXPECT_EQ(host.events[1].kind, HostEvent::Kind::change);
    EXPECT_EQ(host.events[1].value, c.sent);
    EXPECT_EQ(host.events[2].kind, HostEvent::Kind::end);
    expectBracketedChanges(host.events, c.index);
    // The three listen buttons send 0, 0.5 and 1 to parameter 3. In starts at 1 and HF at 0, as
    // the LED test below reads them, so one click sends the other value.
    EXPECT_EQ(processor.getParameters()[c.index]->getValue(), c.sent);
}

INSTANTIATE_TEST_SUITE_P(EachButton, ButtonClick,
                         ::testing::Values(ButtonCase{"in", 4, 0.0f}, ButtonCase{"hf", 2, 1.0f},
                                           ButtonCase{"listen0", 3, 0.0f},
                                           ButtonCase{"listen1", 3, 0.5f},
                                           ButtonCase{"listen2", 3, 1.0f}));

TEST_F(GestureTest, AButtonShowsItsNewStateAtTheNextRefreshOnly)
{
    click(centreOf(*ui.listenButtons[1]));
    // The click goes to the host, but the button shows the new state only when the refresh timer
    // reads the parameter back.
    EXPECT_FALSE(ui.listenButtons[1]->getToggleState()) << "a click does not toggle the button";

    EXPECT_TRUE(pumpUntil([&] { return ui.listenButtons[1]->getToggleState(); }));
    EXPECT_EQ(ui.listenLeds[1]->getAlpha(), 1.0f);
    EXPECT_EQ(ui.listenLeds[0]->getAlpha(), 0.0f);

    click(centreOf(*ui.inButton));
    click(centreOf(*ui.inButton));
    // Two clicks take In from 1 to 0 and back to 1.
    EXPECT_EQ(processor.getParameters()[ParameterTable::in]->getValue(), 1.0f)
        << "two clicks toggle In twice";
}

TEST_F(GestureTest, AClickOnAnLedLyingOverAButtonChangesNothing)
{
    // At these two points an LED lies over the In and HF buttons. The LED takes the click and has
    // no parameter, so the host must hear nothing.
    for (const auto& point :
         {juce::Point<float>(110.0f, 80.0f), juce::Point<float>(110.0f, 204.0f)})
    {
        auto* target = editor.getComponentAt(point.roundToInt());
        EXPECT_TRUE(target == ui.inLed.get() || target == ui.hfLed.get());
        EXPECT_EQ(editor.getControlParameterIndex(*target), -1);

        HostRecorder host(processor);
        click(point);
        EXPECT_TRUE(host.events.empty());
    }

    EXPECT_EQ(processor.getParameters()[ParameterTable::in]->getValue(), 1.0f);
    EXPECT_EQ(processor.getParameters()[ParameterTable::hf]->getValue(), 0.0f);
}

TEST_F(GestureTest, AKnobDragSendsEveryValueInsideOneGesture)
{
    HostRecorder host(processor);
    const auto centre = centreOf(*ui.frequencyKnob);
    // A 50 px upward drag in 10 steps moves the knob several times but must open only one gesture.
    drag(centre, centre.translated(0.0f, -50.0f), 10);

    EXPECT_GT(expectBracketedChanges(host.events, 0), 1);
    EXPECT_EQ(std::count_if(host.events.begin(), host.events.end(),
                            [](const HostEvent& e) { return e.kind == HostEvent::Kind::begin; }),
              1);
    EXPECT_GT(processor.getParameters()[ParameterTable::frequency]->getValue(), 0.6f)
        << "dragging up turns it up";
    // The knob holds the same normalised value as the parameter.
    EXPECT_NEAR(ui.frequencyKnob->getValue(),
                processor.getParameters()[ParameterTable::frequency]->getValue(), 1e-6);
}

TEST_F(GestureTest, ADoubleClickResetsAKnobToItsDefaultInsideAGesture)
{
    for (const auto& [index, knob] :
         {std::pair<int, juce::Slider*>{0, ui.frequencyKnob.get()}, {1, ui.rangeKnob.get()}})
    {
        // Setting 0.9 first makes the reset a real change. The wait makes sure the knob shows 0.9
        // before it is double-clicked.
        setFromHost(index, 0.9f);
        ASSERT_TRUE(pumpUntil([&] { return std::abs(knob->getValue() - 0.9) < 1e-6; }));

        HostRecorder host(processor);
        doubleClick(centreOf(*knob));

        // Presses without motion send nothing, so the reset to the default is the only change.
        EXPECT_EQ(expectBracketedChanges(host.events, index), 1);
        EXPECT_EQ(processor.getParameters()[index]->getValue(),
                  processor.getParameters()[index]->getDefaultValue());
    }
}

TEST_F(GestureTest, EachMouseWheelStepIsAGestureOfItsOwn)
{
    HostRecorder host(processor);
    const auto before = processor.getParameters()[ParameterTable::range]->getValue();
    wheel(centreOf(*ui.rangeKnob), 0.5f);
    wheel(centreOf(*ui.rangeKnob), 0.5f);

    // Each of the two wheel steps is its own begin, change and end, so there are six events.
    ASSERT_EQ(host.events.size(), 6u);
    EXPECT_EQ(expectBracketedChanges(host.events, 1), 2);
    EXPECT_GT(processor.getParameters()[ParameterTable::range]->getValue(), before);
}

TEST_F(GestureTest, AKnobMovedByTheRefreshSendsNothing)
{
    HostRecorder host(processor);
    // setValue, unlike setValueNotifyingHost, tells no listener. Any recorded event would
    // therefore come from the knobs being moved by the refresh.
    setFromHost(0, 0.1f);
    setFromHost(1, 0.6f);
    // This waits on the knob set last, then checks both knobs.
    pumpUntil([&] { return std::abs(ui.rangeKnob->getValue() - 0.6) < 1e-6; });

    EXPECT_NEAR(ui.frequencyKnob->getValue(), 0.1, 1e-6);
    EXPECT_NEAR(ui.rangeKnob->getValue(), 0.6, 1e-6);
    EXPECT_TRUE(host.events.empty());
}

TEST_F(GestureTest, AnUnboundSliderOpensNoGesture)
{
    HostRecorder host(processor);
    juce::Slider stranger;
    // The callbacks are called directly for a slider the UI does not own. They must open no
    // gesture and send no value.
    ui.sliderDragStarted(&stranger);
    ui.sliderValueChanged(&stranger);
    ui.sliderDragEnded(&stranger);
    EXPECT_TRUE(host.events.empty());
}
} // namespace
