/*
 * Runs the plug-in as a processing host would. The constructor installs the edit recorder as
 * component handler and activates processing; the destructor reverses that. Each process call
 * builds one 64-sample stereo block. That block's input changes first carry whatever the
 * controller performed since the last call, then the caller's changes. The call returns the
 * plug-in's output changes. State moves through an in-memory stream. held reads the component's
 * saved bytes back into normalised values and a program number.
 */
#include "Vst3ProcessingHost.h"

#include <juce_data_structures/juce_data_structures.h>

#include <algorithm>
#include <cstring>
#include <string>

using namespace Steinberg;

Vst3ProcessingHost::Vst3ProcessingHost(Vst3Plugin& instance) : plugin(instance)
{
    // The handler goes in first, so any edit the controller performs from here on is recorded in
    // toProcessor for the next block.
    plugin.controller->setComponentHandler(&handler);
    // Realtime mode, 32-bit float samples, at most 64 samples per block, 48000 Hz; VST3 requires
    // this before setActive.
    Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, 64, 48000.0};
    plugin.processor->setupProcessing(setup);
    plugin.component->setActive(true);
    plugin.processor->setProcessing(true);
}

Vst3ProcessingHost::~Vst3ProcessingHost()
{
    plugin.processor->setProcessing(false);
    plugin.component->setActive(false);
    plugin.controller->setComponentHandler(nullptr);
}

Vst::ParamID Vst3ProcessingHost::id(const juce::String& title) const
{
    for (int32 i = 0; i < plugin.controller->getParameterCount(); ++i)
    {
        Vst::ParameterInfo info{};
        if (plugin.controller->getParameterInfo(i, info) == kResultOk &&
            juce::String(juce::CharPointer_UTF16(
                reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(info.title))) == title)
            return info.id;
    }
    // Returned when no title matches, so callers get an ID no parameter uses.
    return Vst::kNoParamId;
}

Vst3ProcessingHost::Changes Vst3ProcessingHost::process(const Changes& changes)
{
    constexpr int numSamples = 64;
    std::array<std::array<float, numSamples>, 2> input{}, output{};
    for (auto& channel : input)
        for (size_t i = 0; i < channel.size(); ++i)
            channel[i] = 0.25f * float((i % 16) - 8) / 8.0f;
    std::array<float*, 2> inputs{input[0].data(), input[1].data()};
    std::array<float*, 2> outputs{output[0].data(), output[1].data()};
    Vst::AudioBusBuffers inBus{}, outBus{};
    inBus.numChannels = outBus.numChannels = 2;
    inBus.channelBuffers32 = inputs.data();
    outBus.channelBuffers32 = outputs.data();

    Vst3HostSide::ParameterChanges inputChanges, outputChanges;
    // The controller's recorded values are added before the caller's, so a caller's value for the
    // same parameter comes later in the block.
    for (const auto& [parameter, value] : handler.toProcessor)
        inputChanges.add(parameter, value);
    // Cleared so each performed value reaches the processor in exactly one block.
    handler.toProcessor.clear();
    for (const auto& [parameter, value] : changes)
        inputChanges.add(parameter, value);

    Vst::ProcessData data;
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = numSamples;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    data.inputParameterChanges = &inputChanges;
    data.outputParameterChanges = &outputChanges;
    plugin.processor->process(data);
    // Only the last value per parameter is kept, which is what a host passes back to the
    // controller.
    return outputChanges.lastValues();
}

std::vector<char> Vst3ProcessingHost::getState()
{
    Vst3HostSide::MemoryStream stream;
    plugin.component->getState(&stream);
    return stream.bytes;
}

tresult Vst3ProcessingHost::setState(const std::vector<char>& state)
{
    Vst3HostSide::MemoryStream stream(state);
    return plugin.component->setState(&stream);
}

tresult Vst3ProcessingHost::setComponentState(const std::vector<char>& state)
{
    Vst3HostSide::MemoryStream stream(state);
    return plugin.controller->setComponentState(&stream);
}

Vst3ProcessingHost::Held Vst3ProcessingHost::held()
{
    Held result{};
    // -1, here and for each value whose attribute is missing, marks something the state did not
    // hold.
    result.program = -1;
    const auto state = getState();

    // The settings element, then JUCE's private data: a tree, its size, "JUCEPrivateData".
    const std::string tag = "<KWELZOR551SETTINGS", end = "/>";
    // The XML is cut from the start tag to the first "/>" after it; if the tag is absent, from and
    // to are both end and parsing is skipped.
    const auto from = std::search(state.begin(), state.end(), tag.begin(), tag.end());
    const auto to = std::search(from, state.end(), end.begin(), end.end());
    if (to != state.end())
        if (const auto xml = juce::XmlDocument::parse(
                juce::String::fromUTF8(&*from, int(to - from) + int(end.size()))))
            for (size_t i = 0; i < result.values.size(); ++i)
                result.values[i] = float(
                    xml->getDoubleAttribute(ParameterTable::parameters[i].attributeName, -1.0));

    // The state's tail is an 8-byte tree size followed by a 15-byte identifier, so with 1000 bytes
    // the size sits at offset 977 and the tree ends there, starting at 977 minus that size.
    constexpr size_t identifierSize = 15;
    if (state.size() > identifierSize + 8)
    {
        juce::uint64 treeSize = 0;
        std::memcpy(&treeSize, state.data() + state.size() - identifierSize - 8, 8);
        const auto treeEnd = state.size() - identifierSize - 8;
        // A size larger than the bytes before the tail would read before the buffer's start, so
        // such a state leaves the program at -1.
        if (treeSize <= treeEnd)
        {
            const auto tree =
                juce::ValueTree::readFromData(state.data() + treeEnd - treeSize, treeSize);
            result.program = tree.getProperty("Program", -1);
        }
    }
    return result;
}
