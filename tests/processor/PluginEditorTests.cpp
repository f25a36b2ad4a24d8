/*
 * Loads the built VST3 bundle through JUCE's VST3 hosting and starts a thread that loops a loaded
 * voice through processBlock in 512-sample blocks. Meanwhile the message thread opens, shows and
 * destroys the editor twice. The audio thread shares only atomics with the test: a run flag it
 * polls, a block count, and a flag cleared on any non-finite sample, all read after the join.
 */
#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// The built VST3 plug-in's editor, opened and closed through JUCE's VST3 hosting while
// another thread keeps processing audio, as a host does when the user opens the window
// during playback.

namespace
{
const juce::File module(ZOR551_VST3_MODULE);
// Three levels up from the module file is the bundle directory, which is what describe is handed.
const juce::File bundle(module.getParentDirectory().getParentDirectory().getParentDirectory());
} // namespace

TEST(PluginEditorTest, OpensAndClosesWhileAudioRuns)
{
    juce::VST3PluginFormat format;
    const auto descriptions = HostedPlugin::describe(format, bundle.getFullPathName());
    ASSERT_EQ(descriptions.size(), 1);
    auto instance = HostedPlugin::create(format, *descriptions[0]);
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(instance->hasEditor());

    const auto voice = HostedPlugin::loadVoice(instance->getTotalNumInputChannels());
    std::atomic<bool> running{true};
    std::atomic<int> blocks{0};
    std::atomic<bool> allFinite{true};
    std::thread audio(
        [&]
        {
            juce::MidiBuffer midi;
            juce::AudioBuffer<float> block(voice.getNumChannels(), 512);
            // The start wraps modulo numSamples - 512 so each 512-sample window stays inside the
            // voice; for a 2048-sample voice the starts run 0, 512, 1024, then 0 again.
            for (int start = 0; running.load();
                 start = (start + 512) % (voice.getNumSamples() - 512))
            {
                for (int channel = 0; channel < block.getNumChannels(); ++channel)
                    block.copyFrom(channel, 0, voice, channel, start, 512);
                instance->processBlock(block, midi);
                for (int channel = 0; channel < block.getNumChannels(); ++channel)
                    for (int i = 0; i < 512; ++i)
                        if (!std::isfinite(block.getSample(channel, i)))
                            allFinite.store(false);
                ++blocks;
            }
        });

    for (int opening = 0; opening < 2; ++opening)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor(instance->createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);
        editor->addToDesktop(0);
        editor->setVisible(true);
        // Runs the message loop for 400 ms so the window is created, laid out and painted while
        // audio keeps running.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(400);
        EXPECT_EQ(editor->getWidth(), 300);
        EXPECT_EQ(editor->getHeight(), 525);
        editor.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    }

    running.store(false);
    audio.join();
    EXPECT_GT(blocks.load(), 10);
    EXPECT_TRUE(allFinite.load());
}
