// Runs the editor's tests on the message thread of an initialised JUCE GUI.

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const juce::ScopedJuceInitialiser_GUI juceGui;
    return RUN_ALL_TESTS();
}
