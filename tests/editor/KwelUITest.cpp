/*
 * Tests the binding layer that ties child components to parameter indexes, draws corner-bracket
 * highlights over a parameter's controls and sends gesture-wrapped parameter changes to the host.
 * Each test builds a BindingUI over a real processor and binds children made with addChild. It
 * then checks lookups, bounds, snapshot pixels or the events the host recorded. The tests expect
 * every pixel outside a highlight to stay fully transparent, so any opaque pixel in a snapshot is
 * a highlight.
 */
#include "EditorTestSupport.h"

#include "editor/KwelUI.h"
#include "processor/Zor551AudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
using HighlightInfo = KwelUI<Zor551AudioProcessor>::HighlightInfo;

// Fully opaque, so a highlight pixel equals one of these only when it is drawn at full strength
// with no blending.
const auto red = juce::Colour(0xffff0000);
const auto blue = juce::Colour(0xff0000ff);

/** A bare binding component over a real processor, with test-made children. */
class BindingUI : public KwelUI<Zor551AudioProcessor>
{
public:
    // Sets the inherited processor pointer directly. The 300 x 525 size gives snapshots room for
    // every child the tests place.
    explicit BindingUI(Zor551AudioProcessor& p)
    {
        processor = &p;
        setSize(300, 525);
    }

    // Children stay in the owned array until the fixture is destroyed, so the returned reference
    // and any pointer bound to a parameter stay valid for the whole test.
    juce::Component& addChild(juce::Rectangle<int> bounds)
    {
        auto& child = *children.add(std::make_unique<juce::Component>());
        child.setBounds(bounds);
        addAndMakeVisible(child);
        return child;
    }

private:
    juce::OwnedArray<juce::Component> children;
};

// processor is declared before ui, so it is built first and outlives the component that points at
// it.
class KwelUITest : public ::testing::Test
{
protected:
    Zor551AudioProcessor processor;
    BindingUI ui{processor};

    // Renders the component again on each call, so the result reflects every highlight request
    // made so far.
    juce::Colour pixel(int x, int y) { return snapshotOf(ui).getPixelAt(x, y); }
};

// Lookup is by exact pointer. A child of a bound component, the binding component itself and
// nullptr are not bound and give -1, while two components may share one parameter.
TEST_F(KwelUITest, LooksUpTheParameterOfEachBoundComponentAndMinusOneForOthers)
{
    auto& knob = ui.addChild({0, 0, 10, 10});
    auto& first = ui.addChild({0, 20, 10, 10});
    auto& second = ui.addChild({0, 40, 10, 10});
    auto& unbound = ui.addChild({0, 60, 10, 10});
    juce::Component grandChild;
    knob.addAndMakeVisible(grandChild);

    ui.addParameterComponent(0, &knob);
    ui.addParameterComponent(3, &first);
    ui.addParameterComponent(3, &second);

    EXPECT_EQ(ui.getParameterIndexForComponent(&knob), 0);
    EXPECT_EQ(ui.getParameterIndexForComponent(&first), 3);
    EXPECT_EQ(ui.getParameterIndexForComponent(&second), 3);
    EXPECT_EQ(ui.getParameterIndexForComponent(&unbound), -1);
    EXPECT_EQ(ui.getParameterIndexForComponent(&grandChild), -1);
    EXPECT_EQ(ui.getParameterIndexForComponent(&ui), -1);
    EXPECT_EQ(ui.getParameterIndexForComponent(nullptr), -1);
}

TEST_F(KwelUITest, ABoundComponentBoundAgainStaysListedUnderItsFirstParameter)
{
    auto& moved = ui.addChild({10, 10, 20, 20});
    auto& other = ui.addChild({100, 100, 20, 20});
    ui.addParameterComponent(1, &moved);
    ui.addParameterComponent(2, &other);
    ui.addParameterComponent(2, &moved);

    // The lookup reports the latest binding.
    EXPECT_EQ(ui.getParameterIndexForComponent(&moved), 2);

    juce::Rectangle<int> area;
    // Parameter 1 still holds the moved component. Parameter 2 unites (100, 100, 20, 20) with it,
    // so x and y both run from 10 to 120, giving 110 x 110.
    ASSERT_TRUE(ui.getParameterBounds(1, area));
    EXPECT_EQ(area, juce::Rectangle<int>(10, 10, 20, 20));
    ASSERT_TRUE(ui.getParameterBounds(2, area));
    EXPECT_EQ(area, juce::Rectangle<int>(10, 10, 110, 110));
}

TEST_F(KwelUITest, ParameterBoundsAreTheUnionOfItsControlsIgnoringEmptyOnes)
{
    ui.addParameterComponent(3, &ui.addChild({235, 85, 35, 40}));
    ui.addParameterComponent(3, &ui.addChild({235, 135, 35, 40}));
    ui.addParameterComponent(3, &ui.addChild({0, 0, 0, 0}));
    ui.addParameterComponent(3, &ui.addChild({235, 186, 35, 40}));

    juce::Rectangle<int> area;
    ASSERT_TRUE(ui.getParameterBounds(3, area));
    // Union of the three non-empty controls: x from 235 to 270 and y from 85 to 226 (186 + 40), so
    // 35 x 141. The zero-size control at the origin adds nothing to it.
    EXPECT_EQ(area, juce::Rectangle<int>(235, 85, 35, 141));

    juce::Rectangle<int> untouched(1, 2, 3, 4);
    // A parameter with no controls returns false and leaves the out rectangle as it was.
    EXPECT_FALSE(ui.getParameterBounds(4, untouched));
    EXPECT_EQ(untouched, juce::Rectangle<int>(1, 2, 3, 4));
}

// A 100 x 100 control gets arms 20 pixels long at each corner. They lie on columns 36 and 136 and
// rows 246 and 346, which are the left and top edges and one pixel past the right and bottom ones.
TEST_F(KwelUITest, DrawsTheHighlightAsOnePixelCornerBracketsAFifthOfTheSideLong)
{
    ui.addParameterComponent(0, &ui.addChild({36, 246, 100, 100}));
    ui.highlightParameter({0, true, red});
    const auto image = snapshotOf(ui);

    const auto isRed = [&](int x, int y) { return image.getPixelAt(x, y) == red; };

    // Vertical arms cover rows 246-265 from the top and 326-345 from the bottom. Rows 266 and 325
    // are the first rows past them, and 296 is the middle.
    for (const auto column : {36, 136})
    {
        for (int y = 246; y < 266; ++y)
            EXPECT_TRUE(isRed(column, y)) << column << "," << y;
        for (int y = 326; y < 346; ++y)
            EXPECT_TRUE(isRed(column, y)) << column << "," << y;

        EXPECT_FALSE(isRed(column, 266));
        EXPECT_FALSE(isRed(column, 325));
        EXPECT_FALSE(isRed(column, 296));
    }

    // Horizontal arms cover columns 36-55 and 116-135. Columns 56 and 115 lie just beyond them,
    // and 86 is the middle.
    for (const auto row : {246, 346})
    {
        for (int x = 36; x < 56; ++x)
            EXPECT_TRUE(isRed(x, row)) << x << "," << row;
        for (int x = 116; x < 136; ++x)
            EXPECT_TRUE(isRed(x, row)) << x << "," << row;

        EXPECT_FALSE(isRed(56, row));
        EXPECT_FALSE(isRed(115, row));
        EXPECT_FALSE(isRed(86, row));
    }

    // The bottom row's right arm stops at column 135 and the right column's bottom arm at row 345,
    // so the far corner itself stays empty.
    EXPECT_EQ(image.getPixelAt(136, 346).getAlpha(), 0) << "arms end before the far corner";
    EXPECT_EQ(image.getPixelAt(37, 247).getAlpha(), 0) << "the inside is not touched";
    EXPECT_EQ(image.getPixelAt(35, 246).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(36, 245).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(137, 346).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(136, 347).getAlpha(), 0);
}

// Highlighting again replaces the colour rather than adding a second bracket, and clearing an
// already cleared parameter leaves it clear. (50, 50) is the bracket's top-left corner.
TEST_F(KwelUITest, AHighlightAgainReplacesItsColourAndClearingRemovesIt)
{
    ui.addParameterComponent(1, &ui.addChild({50, 50, 100, 100}));

    ui.highlightParameter({1, true, red});
    ui.highlightParameter({1, true, blue});
    EXPECT_EQ(pixel(50, 50), blue);

    ui.highlightParameter({1, false, red});
    EXPECT_EQ(pixel(50, 50).getAlpha(), 0);

    ui.highlightParameter({1, false, red});
    EXPECT_EQ(pixel(50, 50).getAlpha(), 0);
}

// Parameter 2 has no controls and -1 is no parameter, so neither request draws anything. The scan
// samples every third pixel in both directions.
TEST_F(KwelUITest, AHighlightOfAParameterWithoutControlsDrawsNothing)
{
    ui.addParameterComponent(1, &ui.addChild({50, 50, 100, 100}));
    ui.highlightParameter({2, true, red});
    ui.highlightParameter({-1, true, red});

    const auto image = snapshotOf(ui);

    for (int y = 0; y < image.getHeight(); y += 3)
        for (int x = 0; x < image.getWidth(); x += 3)
            ASSERT_EQ(image.getPixelAt(x, y).getAlpha(), 0) << x << "," << y;
}

TEST_F(KwelUITest, HigherParameterIndexesAreDrawnOnTopWhateverTheRequestOrder)
{
    ui.addParameterComponent(1, &ui.addChild({10, 10, 50, 50}));
    ui.addParameterComponent(2, &ui.addChild({10, 10, 100, 100}));

    ui.highlightParameter({2, true, blue});
    ui.highlightParameter({1, true, red});

    // Parameter 1's arms are 10 long (a fifth of 50) and parameter 2's are 20. At (10, 25) only
    // parameter 2's left arm reaches (rows 10-29). At (60, 10) only parameter 1's right edge does,
    // because parameter 2's top arms cover columns 10-29 and 90-109.
    EXPECT_EQ(pixel(10, 10), blue) << "shared corner";
    EXPECT_EQ(pixel(10, 25), blue) << "only parameter 2's longer arm";
    EXPECT_EQ(pixel(60, 10), red) << "only parameter 1's right arm";
}

// One zero-size control, with a point where an arm must appear and a point where the missing
// side's arm would start.
struct EmptyAreaCase
{
    juce::Rectangle<int> bounds;
    juce::Point<int> drawn;
    juce::Point<int> notDrawn;
};

// Names each instantiated case in the test output by its bounds.
std::ostream& operator<<(std::ostream& out, const EmptyAreaCase& c)
{
    return out << c.bounds.toString();
}

class KwelUIEmptyArea : public KwelUITest, public ::testing::WithParamInterface<EmptyAreaCase>
{
};

// A zero side has no length to take a fifth of, so only the two arms along the other side remain,
// each 8 pixels long for a 40-pixel side.
TEST_P(KwelUIEmptyArea, GetsOnlyTheArmsAlongItsNonZeroSide)
{
    const auto& c = GetParam();
    ui.addParameterComponent(4, &ui.addChild(c.bounds));
    ui.highlightParameter({4, true, red});

    EXPECT_EQ(pixel(c.drawn.x, c.drawn.y), red);
    EXPECT_EQ(pixel(c.notDrawn.x, c.notDrawn.y).getAlpha(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    ZeroWidthOrHeight, KwelUIEmptyArea,
    ::testing::Values(
        // Width 0: vertical arms in column 50 (rows 50-57 and 82-89), no horizontal arm in row 90.
        EmptyAreaCase{{50, 50, 0, 40}, {50, 55}, {50, 90}},
        // Height 0: horizontal arms in row 50 (columns 50-57 and 82-89), no vertical arm at 90.
        EmptyAreaCase{{50, 50, 40, 0}, {55, 50}, {90, 50}}));

// Setting index 3 to 0.5 puts the listen mode at 1. The recorder sees begin, change and end in
// that order, and the stored value is already 0.5 when the change is reported.
TEST_F(KwelUITest, SetsAParameterInsideAGestureInTheHostsOrder)
{
    HostRecorder host(processor);
    ui.setParameterWithGesture(3, 0.5);

    ASSERT_EQ(host.events.size(), 3u);
    EXPECT_EQ(host.events[0].kind, HostEvent::Kind::begin);
    EXPECT_EQ(host.events[0].index, 3);
    EXPECT_EQ(host.events[1].kind, HostEvent::Kind::change);
    EXPECT_EQ(host.events[1].index, 3);
    EXPECT_EQ(host.events[1].value, 0.5f);
    EXPECT_EQ(host.events[1].storedValue, 0.5f) << "the value is set before the host hears of it";
    EXPECT_EQ(host.events[2].kind, HostEvent::Kind::end);
    EXPECT_EQ(host.events[2].index, 3);
    EXPECT_EQ(processor.getParameterSet().listenModeParameter->mode.load(), 1);
}

// Indexes past the last parameter or below zero are dropped before any gesture begins, so the host
// hears nothing.
TEST_F(KwelUITest, SetsNothingForAnIndexOutsideTheParameters)
{
    HostRecorder host(processor);
    ui.setParameterWithGesture(7, 0.3);
    ui.setParameterWithGesture(-1, 0.3);
    EXPECT_TRUE(host.events.empty());
}
} // namespace
