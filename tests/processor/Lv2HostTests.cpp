/*
 * Tests the built LV2 bundle two ways: loaded through JUCE's LV2 hosting with the HostedPlugin
 * helpers, and described by the lv2info tool run as a child process whose text output is scanned
 * line by line. Each Lv2HostTest makes fresh instances through createInstance, which searches the
 * bundle's parent folder and takes the first description matching the plug-in's URI. The tests
 * cover the name and parameter defaults, processing with In on and off, state carried from one
 * instance into another, and the identity, class, presets and ports that lv2info prints.
 */
#include "HostedPlugin.h"
#include "processor/PluginIdentity.h"

#include <gtest/gtest.h>

// The built LV2 bundle, loaded through JUCE's LV2 hosting, and its metadata through lilv's
// lv2info.

namespace
{
const juce::File bundle(ZOR551_LV2_BUNDLE);

// The order matters: StateRestoresIntoAnotherInstance pairs each name with values[i] by index.
const char* const parameterNames[] = {"Frequency", "Range", "HF", "ListenMode", "In"};

struct Lv2HostTest : ::testing::Test
{
    juce::LV2PluginFormat format;

    std::unique_ptr<juce::AudioPluginInstance> createInstance()
    {
        // JUCE's LV2 host ignores LV2_PATH; the bundle's folder is searched explicitly.
        format.searchPathsForPlugins(
            juce::FileSearchPath(bundle.getParentDirectory().getFullPathName()), true, false);
        const auto descriptions = HostedPlugin::describe(format, PluginIdentity::lv2Uri);
        // With no matching description the result is null, and each test's ASSERT_NE stops there.
        return descriptions.isEmpty() ? nullptr : HostedPlugin::create(format, *descriptions[0]);
    }
};

juce::String runLv2Info()
{
    // The bundle's folder, and the LV2 core bundle's for the names of the plug-in classes.
    const auto path = bundle.getParentDirectory().getFullPathName() + ":" +
                      juce::File(ZOR551_LV2_CORE_BUNDLE).getParentDirectory().getFullPathName();
    // The child process inherits this environment, so lv2info searches both folders; the third
    // argument 1 overwrites any LV2_PATH already set.
    setenv("LV2_PATH", path.toRawUTF8(), 1);
    juce::ChildProcess process;
    if (!process.start(juce::StringArray{ZOR551_LV2INFO, PluginIdentity::lv2Uri}))
        return {};
    auto output = process.readAllProcessOutput();
    // A failed start or a non-zero exit both give an empty string, which the caller's ASSERT_TRUE
    // turns into a failure.
    return process.getExitCode() == 0 ? output : juce::String();
}

// A line matches when, after leading whitespace, it starts with key and the rest after the first
// key, trimmed, equals value exactly: "\tSymbol:  audio_in_1" matches ("Symbol:", "audio_in_1")
// but a line ending in "audio_in_10" does not.
bool containsLine(const juce::String& output, const juce::String& key, const juce::String& value)
{
    for (const auto& line : juce::StringArray::fromLines(output))
        if (line.trim().startsWith(key) &&
            line.fromFirstOccurrenceOf(key, false, false).trim() == value)
            return true;
    return false;
}
} // namespace

TEST_F(Lv2HostTest, LoadsWithItsNameAndFiveParameters)
{
    auto instance = createInstance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->getName(), PluginIdentity::name);
    EXPECT_EQ(instance->getPluginDescription().manufacturerName, PluginIdentity::manufacturer);

    for (const auto* name : parameterNames)
        ASSERT_NE(HostedPlugin::findParameter(*instance, name), nullptr) << name;
    EXPECT_EQ(HostedPlugin::findParameter(*instance, "Frequency")->getDefaultValue(), 0.5f);
    EXPECT_EQ(HostedPlugin::findParameter(*instance, "Range")->getDefaultValue(), 0.35f);
}

TEST_F(Lv2HostTest, DeEssesTheVoiceAndPassesItUnchangedWithInOff)
{
    auto instance = createInstance();
    ASSERT_NE(instance, nullptr);
    const auto voice = HostedPlugin::loadVoice(instance->getTotalNumInputChannels());
    ASSERT_GT(voice.getNumSamples(), 48000);

    const auto deEssed = HostedPlugin::process(*instance, voice);
    // Only the first channel is compared; one differing byte is enough for the de-esser to count
    // as acting.
    EXPECT_NE(std::memcmp(deEssed.getReadPointer(0), voice.getReadPointer(0),
                          sizeof(float) * size_t(voice.getNumSamples())),
              0);

    // With In at 0 the output must equal the input sample for sample.
    HostedPlugin::automate(*HostedPlugin::findParameter(*instance, "In"), 0.0f);
    const auto bypassed = HostedPlugin::process(*instance, voice);
    EXPECT_EQ(std::memcmp(bypassed.getReadPointer(0), voice.getReadPointer(0),
                          sizeof(float) * size_t(voice.getNumSamples())),
              0);
}

TEST_F(Lv2HostTest, StateRestoresIntoAnotherInstance)
{
    auto first = createInstance();
    auto second = createInstance();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    // Frequency and Range differ from their defaults checked above (0.5, 0.35), so a state that
    // did not carry them over fails the comparison.
    const float values[] = {0.75f, 0.45f, 1.0f, 0.5f, 1.0f};
    for (int i = 0; i < 5; ++i)
        HostedPlugin::automate(*HostedPlugin::findParameter(*first, parameterNames[i]), values[i]);
    // Parameter changes reach an LV2 plug-in with the next block.
    HostedPlugin::process(*first, juce::AudioBuffer<float>(first->getTotalNumInputChannels(), 512));

    juce::MemoryBlock state;
    first->getStateInformation(state);
    // The second instance runs one block of its own before its values are read back.
    second->setStateInformation(state.getData(), int(state.getSize()));
    HostedPlugin::process(*second,
                          juce::AudioBuffer<float>(second->getTotalNumInputChannels(), 512));

    // LV2 has no value texts: JUCE's host shows the values themselves.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(HostedPlugin::findParameter(*second, parameterNames[i])->getValue(), values[i])
            << parameterNames[i];
}

TEST(Lv2InfoTest, MetadataCarriesTheIdentityPresetsAndMonoPorts)
{
    const auto output = runLv2Info();
    ASSERT_TRUE(output.isNotEmpty());
    EXPECT_TRUE(containsLine(output, "Name:", PluginIdentity::name));
    EXPECT_TRUE(containsLine(output, "Author:", PluginIdentity::manufacturer));
    EXPECT_TRUE(containsLine(output, "Author Homepage:", PluginIdentity::website));
    EXPECT_TRUE(containsLine(output, "Author Email:", PluginIdentity::email));
    EXPECT_TRUE(containsLine(output, "Class:", "Dynamics Plugin"));
    for (const auto* preset : {"default", "Soft", "Strong"})
        EXPECT_TRUE(output.contains(juce::String("\n\t         ") + preset + "\n")) << preset;
    EXPECT_TRUE(containsLine(output, "Symbol:", "audio_in_1"));
    EXPECT_TRUE(containsLine(output, "Symbol:", "audio_out_1"));
    // The plug-in is mono: a second input would appear as audio_in_2.
    EXPECT_FALSE(containsLine(output, "Symbol:", "audio_in_2"));
}
