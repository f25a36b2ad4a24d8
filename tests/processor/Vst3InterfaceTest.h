#pragma once

#include "Vst3Module.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <optional>

/** One instance of the built VST3 plug-in, made through the VST 3 SDK's interfaces as a host
    such as Ardour makes it. */
struct Vst3InterfaceTest : ::testing::Test
{
    Vst3Module module{ZOR551_VST3_MODULE};
    std::unique_ptr<Vst3Plugin> plugin;

    void SetUp() override
    {
        ASSERT_NE(module.getFactory(), nullptr);
        plugin = std::make_unique<Vst3Plugin>(*module.getFactory());
        ASSERT_NE(plugin->component, nullptr);
        ASSERT_NE(plugin->processor, nullptr);
        ASSERT_NE(plugin->controller, nullptr);
    }

    /** The controller's information on the parameter with this title. */
    bool findParameter(const juce::String& title, Steinberg::Vst::ParameterInfo& info) const
    {
        for (Steinberg::int32 i = 0; i < plugin->controller->getParameterCount(); ++i)
            if (plugin->controller->getParameterInfo(i, info) == Steinberg::kResultOk &&
                juce::String(juce::CharPointer_UTF16(
                    reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(info.title))) ==
                    title)
                return true;
        return false;
    }

    juce::String textOf(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) const
    {
        Steinberg::Vst::String128 text{};
        if (plugin->controller->getParamStringByValue(id, value, text) != Steinberg::kResultOk)
            return "(none)";
        return juce::String(juce::CharPointer_UTF16(
            reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(text)));
    }

    /** The normalised value that the controller reads from a typed text, as a host asks for
        it when a user types into a parameter's field; nothing when it refuses the text. */
    std::optional<Steinberg::Vst::ParamValue> valueForText(Steinberg::Vst::ParamID id,
                                                           const juce::String& text) const
    {
        Steinberg::Vst::String128 typed{};
        text.copyToUTF16(reinterpret_cast<juce::CharPointer_UTF16::CharType*>(typed),
                         sizeof(typed));
        Steinberg::Vst::ParamValue value = -1.0;
        if (plugin->controller->getParamValueByString(id, typed, value) != Steinberg::kResultOk)
            return std::nullopt;
        return value;
    }

    Steinberg::Vst::SpeakerArrangement arrangement(Steinberg::Vst::BusDirection direction) const
    {
        Steinberg::Vst::SpeakerArrangement result = 0;
        EXPECT_EQ(plugin->processor->getBusArrangement(direction, 0, result),
                  Steinberg::kResultTrue);
        return result;
    }
};
