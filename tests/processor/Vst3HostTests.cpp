/*
 * Tests of the built VST3 plug-in as a host sees it. JUCE's VST3 hosting, through the Vst3HostTest
 * fixture and HostedPlugin, loads the bundle so that its description, parameters, programs, audio
 * and saved state can be checked. One test instead opens the module's factory directly through
 * Vst3Module and compares the class entries with PluginIdentity. Vst3ComponentState reads the
 * component's raw state, so that settings can be compared as text and its byte layout inspected.
 * Tests share no plug-in instances.
 */
#include "Vst3ComponentState.h"
#include "Vst3HostTest.h"
#include "Vst3Module.h"
#include "processor/PluginIdentity.h"

#include <gtest/gtest.h>

// The built VST3 bundle, loaded through JUCE's VST3 hosting and through its factory.

namespace
{
// Parallel to defaultTexts: entry i of one belongs to entry i of the other, and the tests index
// both over these five entries.
const char* const parameterNames[] = {"Frequency", "Range", "HF", "ListenMode", "In"};
const char* const defaultTexts[] = {"2.74", "7.0", "Off", "Out", "In"};

// Reads the text two hex digits at a time into 16 bytes, so it expects at least 32 digits; for
// example "ff" as characters 4 and 5 gives id[2] = 255.
std::array<std::uint8_t, 16> classIdFromText(const char* text)
{
    std::array<std::uint8_t, 16> id{};
    for (size_t i = 0; i < id.size(); ++i)
        id[i] = static_cast<std::uint8_t>(juce::String(text + 2 * i, 2).getHexValue32());
    return id;
}
} // namespace

TEST_F(Vst3HostTest, DescriptionCarriesTheIdentity)
{
    // The bundle path must yield exactly one description, since a single plug-in class is
    // expected.
    const auto descriptions = HostedPlugin::describe(format, builtVst3Bundle.getFullPathName());
    ASSERT_EQ(descriptions.size(), 1);
    const auto& description = *descriptions[0];
    EXPECT_EQ(description.name, PluginIdentity::name);
    EXPECT_EQ(description.descriptiveName, PluginIdentity::description);
    EXPECT_EQ(description.manufacturerName, PluginIdentity::manufacturer);
    EXPECT_EQ(description.version, PluginIdentity::versionString);
    EXPECT_EQ(description.category, PluginIdentity::vst3Category);
    EXPECT_EQ(description.pluginFormatName, "VST3");
    EXPECT_FALSE(description.isInstrument);
}

TEST(Vst3FactoryTest, FactoryAndClassesCarryTheIdentityAndTheDerivedClassIds)
{
    // Loads the module without JUCE's hosting, so the factory's own answers are checked rather
    // than JUCE's reading of them.
    Vst3Module vst3(ZOR551_VST3_MODULE);
    auto* factory = vst3.getFactory();
    ASSERT_NE(factory, nullptr);

    Steinberg::PFactoryInfo factoryInfo;
    ASSERT_EQ(factory->getFactoryInfo(&factoryInfo), Steinberg::kResultOk);
    EXPECT_STREQ(factoryInfo.vendor, PluginIdentity::manufacturer);
    EXPECT_STREQ(factoryInfo.url, PluginIdentity::website);
    EXPECT_STREQ(factoryInfo.email, PluginIdentity::email);
    // Only kUnicode may be set; any further flag fails the comparison.
    EXPECT_EQ(factoryInfo.flags, Steinberg::PFactoryInfo::kUnicode);

    // getClassInfo2 needs IPluginFactory2; the reference this query adds is released at the end of
    // the test.
    Steinberg::IPluginFactory2* factory2 = nullptr;
    ASSERT_EQ(factory->queryInterface(Steinberg::IPluginFactory2_iid,
                                      reinterpret_cast<void**>(&factory2)),
              Steinberg::kResultOk);

    // The controller flag selects which class id text PluginIdentity derives for the category.
    const struct
    {
        const char* category;
        bool controller;
    } expectedClasses[] = {{"Audio Module Class", false}, {"Component Controller Class", true}};

    for (const auto& expected : expectedClasses)
    {
        SCOPED_TRACE(expected.category);
        bool found = false;
        // Every class is scanned by category, so the order of classes in the factory does not
        // matter; found only needs one match.
        for (int i = 0; i < factory->countClasses(); ++i)
        {
            Steinberg::PClassInfo2 info;
            ASSERT_EQ(factory2->getClassInfo2(i, &info), Steinberg::kResultOk);
            if (std::strcmp(info.category, expected.category) != 0)
                continue;

            found = true;
            const auto id = classIdFromText(PluginIdentity::vst3ClassIdText(expected.controller));
            // Compares all 16 bytes of the class id with the id decoded from the identity's text.
            EXPECT_EQ(std::memcmp(info.cid, id.data(), id.size()), 0);
            EXPECT_STREQ(info.name, PluginIdentity::name);
            EXPECT_STREQ(info.subCategories, PluginIdentity::vst3Category);
            EXPECT_STREQ(info.vendor, PluginIdentity::manufacturer);
            EXPECT_STREQ(info.version, PluginIdentity::versionString);
            EXPECT_EQ(info.cardinality, Steinberg::PClassInfo::kManyInstances);
            EXPECT_EQ(info.classFlags, 0u);
        }
        EXPECT_TRUE(found);
    }
    factory2->release();
}

TEST_F(Vst3HostTest, FiveParametersWithTheirNamesAndTextsAndThreePrograms)
{
    auto instance = createInstance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->getName(), "ZOR551");

    // Each lookup is by parameter name, and the streamed text is the value after the instance is
    // created, before any automation.
    for (int i = 0; i < 5; ++i)
    {
        auto* parameter = HostedPlugin::findParameter(*instance, parameterNames[i]);
        ASSERT_NE(parameter, nullptr) << parameterNames[i];
        EXPECT_EQ(parameter->getCurrentValueAsText(), defaultTexts[i]) << parameterNames[i];
    }

    ASSERT_EQ(instance->getNumPrograms(), 3);
    EXPECT_EQ(instance->getProgramName(0), "default");
    EXPECT_EQ(instance->getProgramName(1), "Soft");
    EXPECT_EQ(instance->getProgramName(2), "Strong");

    // The program change reaches the plug-in with the next block.
    instance->setCurrentProgram(1);
    // One block of silence, with as many channels as the instance has inputs, is enough to carry
    // the program change.
    HostedPlugin::process(*instance,
                          juce::AudioBuffer<float>(instance->getTotalNumInputChannels(), 512));
    EXPECT_EQ(instance->getCurrentProgram(), 1);
    // The settings are those of program 1. Range is stored as a float and printed with full double
    // precision, hence its long digits.
    EXPECT_EQ(Vst3ComponentState::settingsText(Vst3ComponentState::get(*instance)),
              "<KWELZOR551SETTINGS Version=\"1.0.0\" Frequency=\"0.75\" "
              "Range=\"0.30000001192092895508\" HF=\"1\" Listen=\"0\" In=\"1\"/>");
}

TEST_F(Vst3HostTest, DeEssesTheVoiceAndPassesItUnchangedWithInOff)
{
    for (const auto& layout : {juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo()})
    {
        SCOPED_TRACE(layout.getDescription());
        auto instance = createInstance(layout);
        ASSERT_NE(instance, nullptr);

        const auto voice = HostedPlugin::loadVoice(layout.size());
        // The instance is prepared at 48 kHz, so more than 48000 samples means more than one
        // second of voice.
        ASSERT_GT(voice.getNumSamples(), 48000);

        // The output must differ from the input in every channel, compared byte for byte.
        const auto deEssed = HostedPlugin::process(*instance, voice);
        for (int channel = 0; channel < voice.getNumChannels(); ++channel)
            EXPECT_NE(std::memcmp(deEssed.getReadPointer(channel), voice.getReadPointer(channel),
                                  sizeof(float) * size_t(voice.getNumSamples())),
                      0);

        // With In at 0 the output must equal the input bit for bit, in both layouts.
        HostedPlugin::automate(*HostedPlugin::findParameter(*instance, "In"), 0.0f);
        const auto bypassed = HostedPlugin::process(*instance, voice);
        for (int channel = 0; channel < voice.getNumChannels(); ++channel)
            EXPECT_EQ(std::memcmp(bypassed.getReadPointer(channel), voice.getReadPointer(channel),
                                  sizeof(float) * size_t(voice.getNumSamples())),
                      0);
    }
}

TEST_F(Vst3HostTest, StartsStereoAndDeEssesEachChannelAsAMonoInstanceDoes)
{
    auto stereo = createInstance();
    ASSERT_NE(stereo, nullptr);
    EXPECT_EQ(stereo->getMainBusNumInputChannels(), 2);
    EXPECT_EQ(stereo->getMainBusNumOutputChannels(), 2);

    // Two different channels: the voice, and the voice 12 dB down.
    auto input = HostedPlugin::loadVoice(2);
    ASSERT_GT(input.getNumSamples(), 48000);
    // Channel 1 is scaled by 0.25, so the two channels are no longer identical.
    input.applyGain(1, 0, input.getNumSamples(), 0.25f);
    const auto stereoOutput = HostedPlugin::process(*stereo, input);

    for (int channel = 0; channel < 2; ++channel)
    {
        SCOPED_TRACE(channel);
        // A fresh mono instance for each channel, so each starts from the same state as the stereo
        // instance did.
        auto mono = createInstance(juce::AudioChannelSet::mono());
        ASSERT_NE(mono, nullptr);

        juce::AudioBuffer<float> one(1, input.getNumSamples());
        one.copyFrom(0, 0, input, channel, 0, input.getNumSamples());
        const auto monoOutput = HostedPlugin::process(*mono, one);
        // Each instance dithers with its own random generator: two independent dithers differ
        // by about 3e-6 RMS at the output, while de-essing changes this voice by about 1e-3.
        double squares = 0.0;
        for (int i = 0; i < input.getNumSamples(); ++i)
            squares += juce::square(double(monoOutput.getSample(0, i)) -
                                    double(stereoOutput.getSample(channel, i)));
        // The RMS difference over all samples is compared with a limit of 1e-5. That limit lies
        // above the dither figure and far below the de-essing figure, so a difference as large as
        // the de-essing itself fails.
        EXPECT_LT(std::sqrt(squares / input.getNumSamples()), 1.0e-5);
    }
}

TEST_F(Vst3HostTest, EveryRateAndBlockSizeGivesFiniteNormalOutput)
{
    auto instance = createInstance();
    ASSERT_NE(instance, nullptr);
    const auto voice = HostedPlugin::loadVoice(instance->getTotalNumInputChannels());
    juce::MidiBuffer midi;

    // Six rates times three block sizes gives 18 preparations of the same instance.
    for (const auto rate : {44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0})
        for (const auto blockSize : {1, 31, 4096})
        {
            SCOPED_TRACE(juce::String(rate) + " Hz, " + juce::String(blockSize));
            // Resources are released first, so that each preparation starts from a new rate and
            // block size.
            instance->releaseResources();
            instance->prepareToPlay(rate, blockSize);

            // A fresh copy of the voice is processed in place, so the voice stays unchanged for
            // the next combination.
            juce::AudioBuffer<float> audio(voice);
            // With blocks of one sample, only 2000 samples are run. The loop never runs a partial
            // block, so a remainder shorter than blockSize is left unprocessed.
            const auto length = blockSize == 1 ? 2000 : voice.getNumSamples();
            bool allFinite = true;
            for (int start = 0; start + blockSize <= length; start += blockSize)
            {
                // This buffer refers to audio's channels from start onwards, without copying them.
                juce::AudioBuffer<float> block(audio.getArrayOfWritePointers(),
                                               audio.getNumChannels(), start, blockSize);
                instance->processBlock(block, midi);
                for (int channel = 0; channel < block.getNumChannels(); ++channel)
                    for (int i = 0; i < blockSize; ++i)
                    {
                        const auto x = block.getSample(channel, i);
                        // Subnormal samples fail as well as infinities and NaN. The flag gathers
                        // every sample, so each combination reports once.
                        allFinite =
                            allFinite && std::isfinite(x) && std::fpclassify(x) != FP_SUBNORMAL;
                    }
            }
            EXPECT_TRUE(allFinite);
        }
}

TEST_F(Vst3HostTest, StateTravelsInAVst2BankIntoAnotherInstance)
{
    auto first = createInstance();
    auto second = createInstance();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    // Values are normalised, in 0...1.
    HostedPlugin::automate(*HostedPlugin::findParameter(*first, "Frequency"), 0.75f);
    HostedPlugin::automate(*HostedPlugin::findParameter(*first, "Range"), 0.45f);
    HostedPlugin::automate(*HostedPlugin::findParameter(*first, "HF"), 1.0f);
    HostedPlugin::automate(*HostedPlugin::findParameter(*first, "ListenMode"), 1.0f);

    juce::MemoryBlock state;
    first->getStateInformation(state);
    // A round trip through JUCE's state; the component's settings text must then match the first
    // instance's.
    second->setStateInformation(state.getData(), int(state.getSize()));
    EXPECT_EQ(Vst3ComponentState::settingsText(Vst3ComponentState::get(*second)),
              Vst3ComponentState::settingsText(Vst3ComponentState::get(*first)));

    // The streamed texts that the four automated values give, with In left at its default.
    const char* const expectedTexts[] = {"4.06", "9.0", "On", "DS", "In"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(HostedPlugin::findParameter(*second, parameterNames[i])->getCurrentValueAsText(),
                  expectedTexts[i]);

    // The component's state: the VstW header, then a chunk bank around the state block.
    const auto chunk = Vst3ComponentState::get(*first);
    // The state must extend past the 16-byte VstW header and the 160-byte bank header, so that
    // every read below stays within it.
    ASSERT_GT(chunk.getSize(), 16u + 160u + 9u);

    const auto* bytes = static_cast<const char*>(chunk.getData());
    const auto bigEndian = [bytes](size_t offset)
    { return juce::ByteOrder::bigEndianInt(bytes + offset); };
    EXPECT_EQ(std::memcmp(bytes, "VstW", 4), 0);
    const auto* bank = bytes + 16;
    EXPECT_EQ(std::memcmp(bank, "CcnK", 4), 0);
    // The bank's size word counts everything after its magic and that word. For example, a
    // 1000-byte state gives 1000 - 16 - 8 = 976.
    EXPECT_EQ(bigEndian(16 + 4), chunk.getSize() - 16 - 8);
    EXPECT_EQ(std::memcmp(bank + 8, "FBCh", 4), 0);
    // Bank offsets 16 and 20 hold the plug-in code and the version, big-endian.
    EXPECT_EQ(bigEndian(16 + 16), PluginIdentity::pluginCode);
    EXPECT_EQ(bigEndian(16 + 20), static_cast<std::uint32_t>(PluginIdentity::versionCode));
    // The chunk size at bank offset 156 counts the bytes after the 160-byte bank header.
    EXPECT_EQ(bigEndian(16 + 156), chunk.getSize() - 16 - 160);
    // The state block's first word is read little-endian, unlike the bank's big-endian fields.
    EXPECT_EQ(juce::ByteOrder::littleEndianInt(bank + 160), 0x21324356u);
}
