#pragma once

#include "HostedPlugin.h"

#include <gtest/gtest.h>

/** The built VST3 module: <bundle>.vst3/Contents/x86_64-linux/<module>.so */
inline const juce::File builtVst3Module(ZOR551_VST3_MODULE);
inline const juce::File
    builtVst3Bundle(builtVst3Module.getParentDirectory().getParentDirectory().getParentDirectory());

/** Instances of the built VST3 plug-in, created through JUCE's VST3 hosting. */
struct Vst3HostTest : ::testing::Test
{
    juce::VST3PluginFormat format;

    std::unique_ptr<juce::AudioPluginInstance> createInstance()
    {
        const auto descriptions = HostedPlugin::describe(format, builtVst3Bundle.getFullPathName());
        return descriptions.isEmpty() ? nullptr : HostedPlugin::create(format, *descriptions[0]);
    }

    /** A new instance with this layout on its input and output, prepared again; nullptr when
        the plug-in refuses the layout. */
    std::unique_ptr<juce::AudioPluginInstance> createInstance(const juce::AudioChannelSet& layout)
    {
        auto instance = createInstance();
        if (instance == nullptr)
            return nullptr;
        juce::AudioProcessor::BusesLayout buses;
        buses.inputBuses.add(layout);
        buses.outputBuses.add(layout);
        instance->releaseResources();
        if (!instance->setBusesLayout(buses))
            return nullptr;
        instance->prepareToPlay(48000.0, 512);
        return instance;
    }
};
