/*
 * Reaches the VST3 component state inside the state a hosted instance saves: get base64-decodes
 * the text of the IComponent child of the saved XML, and set wraps bytes in that element the same
 * way and restores them. settingsText skips a fixed prefix and the last byte. get returns an empty
 * block when the saved state is not JUCE binary XML or lacks that child.
 */
#include "Vst3ComponentState.h"

namespace Vst3ComponentState
{
namespace
{
const char* const componentTag = "IComponent";
} // namespace

juce::MemoryBlock get(juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock state;
    instance.getStateInformation(state);
    juce::MemoryBlock chunk;
    const auto xml = juce::AudioProcessor::getXmlFromBinary(state.getData(), int(state.getSize()));
    if (xml != nullptr)
        if (auto* component = xml->getChildByName(componentTag))
            chunk.fromBase64Encoding(component->getAllSubText());
    return chunk;
}

void set(juce::AudioPluginInstance& instance, const juce::MemoryBlock& componentState)
{
    juce::XmlElement xml("VST3PluginState");
    xml.createNewChildElement(componentTag)->addTextElement(componentState.toBase64Encoding());
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary(xml, state);
    instance.setStateInformation(state.getData(), int(state.getSize()));
}

juce::String settingsText(const juce::MemoryBlock& componentState)
{
    // 184 bytes come before the text; a component state of 185 bytes or fewer gives an empty
    // string.
    constexpr size_t offset = 16 + 160 + 8;
    if (componentState.getSize() <= offset + 1)
        return {};
    return juce::String::fromUTF8(static_cast<const char*>(componentState.getData()) + offset,
                                  int(componentState.getSize() - offset - 1));
}
} // namespace Vst3ComponentState
