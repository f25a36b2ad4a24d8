#include "Vst3InterfaceTest.h"

#include <vector>

// The built VST3 plug-in through the VST 3 SDK's interfaces, as a host such as Ardour sees
// it: what the edit controller tells about each parameter, and which speaker arrangements
// the audio component offers and accepts.

using namespace Steinberg;

TEST_F(Vst3InterfaceTest, SwitchesAreSteppedAndLabelledWithTheirTextsAndKnobsAreContinuous)
{
    const struct
    {
        const char* title;
        int32 stepCount;
        std::vector<const char*> stepTexts;
    } table[] = {
        {"Frequency", 0, {}},        {"Range", 0, {}},
        {"HF", 1, {"Off", "On"}},    {"ListenMode", 2, {"Out", "Detector", "DS"}},
        {"In", 1, {"Bypass", "In"}},
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE(row.title);
        Vst::ParameterInfo info{};
        ASSERT_TRUE(findParameter(row.title, info));
        EXPECT_EQ(info.stepCount, row.stepCount);
        EXPECT_NE(info.flags & Vst::ParameterInfo::kCanAutomate, 0);
        EXPECT_EQ(info.flags & (Vst::ParameterInfo::kIsReadOnly | Vst::ParameterInfo::kIsList |
                                Vst::ParameterInfo::kIsBypass),
                  0);

        // A host reads step i at the normalised value i / stepCount.
        for (size_t i = 0; i < row.stepTexts.size(); ++i)
            EXPECT_EQ(textOf(info.id, double(i) / double(row.stepCount)), row.stepTexts[i]);
    }
}

TEST_F(Vst3InterfaceTest, MainBusesAreStereoByDefault)
{
    for (const auto direction : {Vst::kInput, Vst::kOutput})
    {
        SCOPED_TRACE(direction);
        ASSERT_EQ(plugin->component->getBusCount(Vst::kAudio, direction), 1);
        Vst::BusInfo info{};
        ASSERT_EQ(plugin->component->getBusInfo(Vst::kAudio, direction, 0, info), kResultTrue);
        EXPECT_EQ(info.channelCount, 2);
        EXPECT_EQ(info.busType, Vst::kMain);
        EXPECT_NE(info.flags & Vst::BusInfo::kDefaultActive, 0u);
        EXPECT_EQ(arrangement(direction), Vst::SpeakerArr::kStereo);
    }
}

TEST_F(Vst3InterfaceTest, AcceptsMonoAndStereoAndRefusesOtherArrangements)
{
    using namespace Vst::SpeakerArr;
    // In this order on one component: mono, back to stereo and to mono again, then requests
    // that a mono or stereo de-esser cannot serve.
    const struct
    {
        Vst::SpeakerArrangement input, output;
        tresult result;
    } table[] = {
        {kMono, kMono, kResultTrue},     {kStereo, kStereo, kResultTrue},
        {kMono, kMono, kResultTrue},     {kMono, kStereo, kResultFalse},
        {kStereo, kMono, kResultFalse},  {k51, k51, kResultFalse},
        {kStereo, kEmpty, kResultFalse}, {k30Cine, k30Cine, kResultFalse},
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE(juce::String::toHexString(static_cast<juce::int64>(row.input)) + " to " +
                     juce::String::toHexString(static_cast<juce::int64>(row.output)));
        auto input = row.input;
        auto output = row.output;
        EXPECT_EQ(plugin->processor->setBusArrangements(&input, 1, &output, 1), row.result);
        if (row.result == kResultTrue)
        {
            EXPECT_EQ(arrangement(Vst::kInput), row.input);
            EXPECT_EQ(arrangement(Vst::kOutput), row.output);
        }
    }
}
