#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

// Plug-ins are loaded, run and saved on the message thread, as hosts do.
int main(int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
