/*
 * Joins the parameter objects, the programs, the saved state and one de-esser into the plug-in
 * processor. Parameter values live in the parameter objects' atomics. Each block and prepareToPlay
 * copy them all into the de-esser, while the index-based setParameter copies everything but the
 * frequency at once. Programs and restored state both go through setParameter and then send
 * listeners the resulting values. State passes through SettingsXml and StateBlock in both
 * directions, and processBlock leaves a per-block mean gain reduction that the meter reads from
 * any thread.
 */
#include "processor/Zor551AudioProcessor.h"

#include "processor/PluginIdentity.h"
#include "processor/SettingsXml.h"
#include "processor/StateBlock.h"

#include <algorithm>
#include <array>

namespace
{
constexpr int numParameters = ParameterTable::numParameters;
constexpr int numPrograms = ParameterTable::numPrograms;
} // namespace

Zor551AudioProcessor::Zor551AudioProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true))
{
    // In the parameter table's index order, which addParameter() gives them: LV2 hosts address
    // parameters by ID, VST3 hosts by index.
    addParameter(parameterSet.frequencyParameter = new FrequencyParameter());
    addParameter(parameterSet.rangeParameter = new RangeParameter());
    addParameter(parameterSet.hfParameter = new HFParameter());
    addParameter(parameterSet.listenModeParameter = new ListenModeParameter());
    addParameter(parameterSet.inParameter = new InParameter());

    // A debug check that each parameter's index matches its table row: programs, state and
    // attribute names all address parameters by that index.
    for (int i = 0; i < numParameters; ++i)
        jassert(dynamic_cast<juce::AudioProcessorParameterWithID*>(getParameters()[i])->paramID ==
                ParameterTable::parameters[size_t(i)].id);
}

Zor551AudioProcessor::~Zor551AudioProcessor() = default;

const juce::String Zor551AudioProcessor::getName() const
{
    return PluginIdentity::name;
}

void Zor551AudioProcessor::prepareToPlay(double sampleRate, int estimatedSamplesPerBlock)
{
    deEsser.prepare(sampleRate, getTotalNumInputChannels());
    deEsser.reserveBlockSize(estimatedSamplesPerBlock);
    // Copies every value, the frequency included, before the first block while audio is idle.
    pushValuesToDeEsser();
    // Clears the meter so that a reading from before the restart does not show.
    gainReductionDb.store(0.0);
}

void Zor551AudioProcessor::releaseResources() {}

void Zor551AudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;
    const auto numSamples = buffer.getNumSamples();
    const auto numInputs = getTotalNumInputChannels();

    // This push comes before the In check, so the settings and frequency stay current while
    // bypassed and are ready when In comes back on.
    pushValuesToDeEsser();

    // With In off, or with an empty buffer, the samples pass untouched and the stored reduction is
    // not updated. getGainReductionDb reports 0 while In is off.
    if (parameterSet.inParameter->on.load(std::memory_order_relaxed) && numSamples > 0)
    {
        // Input channels beyond the prepared ones have no channel state: they pass unchanged.
        deEsser.processChannels(buffer.getArrayOfWritePointers(),
                                std::min(numInputs, buffer.getNumChannels()), numSamples);

        // The reduction is stored once per block, so the meter reflects the state after the
        // block's last sample.
        gainReductionDb.store(meanGainReductionDb(), std::memory_order_relaxed);
    }

    // Output channels with no matching input are cleared. Under the layouts isBusesLayoutSupported
    // accepts, the input and output sets are equal, so this loop does not run.
    const auto numOutputs = std::min(getTotalNumOutputChannels(), buffer.getNumChannels());
    for (int channel = numInputs; channel < numOutputs; ++channel)
        buffer.clear(channel, 0, numSamples);
}

bool Zor551AudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    // Only mono in with mono out, or stereo in with stereo out, is accepted.
    return input == layouts.getMainOutputChannelSet() &&
           (input == juce::AudioChannelSet::mono() || input == juce::AudioChannelSet::stereo());
}

const juce::String Zor551AudioProcessor::getInputChannelName(int channelIndex) const
{
    // Channel names are one-based numbers, so index 0 shows as "1".
    return juce::String(channelIndex + 1);
}

const juce::String Zor551AudioProcessor::getOutputChannelName(int channelIndex) const
{
    return juce::String(channelIndex + 1);
}

bool Zor551AudioProcessor::isInputChannelStereoPair(int) const
{
    return true;
}

bool Zor551AudioProcessor::isOutputChannelStereoPair(int) const
{
    return true;
}

bool Zor551AudioProcessor::silenceInProducesSilenceOut() const
{
    return false;
}

double Zor551AudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

bool Zor551AudioProcessor::acceptsMidi() const
{
    return false;
}

bool Zor551AudioProcessor::producesMidi() const
{
    return false;
}

void Zor551AudioProcessor::setParameter(int parameterIndex, float newValue)
{
    // JUCE's Array returns nullptr for an index out of range, so other indexes set nothing but
    // still push the settings.
    if (auto* parameter = getParameters()[parameterIndex])
        parameter->setValue(newValue);

    pushSettingsToDeEsser();
}

int Zor551AudioProcessor::getNumPrograms()
{
    return numPrograms;
}

int Zor551AudioProcessor::getCurrentProgram()
{
    return currentProgram.load();
}

void Zor551AudioProcessor::setCurrentProgram(int index)
{
    if (!juce::isPositiveAndBelow(index, numPrograms))
        return;

    const auto& values = ParameterTable::programs[size_t(index)].values;
    // Each value goes through setParameter, so a program applies like five separate index-based
    // writes.
    for (int i = 0; i < numParameters; ++i)
        setParameter(i, values[size_t(i)]);

    // The program number changes only after all its values are set.
    currentProgram.store(index);
    // Every parameter is announced, including those whose value did not change.
    std::array<bool, numParameters> all;
    all.fill(true);
    notifyListenersOfValues(all);
}

void Zor551AudioProcessor::restoreCurrentProgram(int index) noexcept
{
    if (juce::isPositiveAndBelow(index, numPrograms))
        currentProgram.store(index);
}

const juce::String Zor551AudioProcessor::getProgramName(int index)
{
    return juce::isPositiveAndBelow(index, numPrograms)
               ? ParameterTable::programs[size_t(index)].name
               : juce::String();
}

void Zor551AudioProcessor::changeProgramName(int, const juce::String&) {}

void Zor551AudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    // Collects each parameter's normalised value in index order, which is the order
    // SettingsXml::write expects.
    std::array<float, numParameters> values{};
    for (int i = 0; i < numParameters; ++i)
        values[size_t(i)] = getParameters()[i]->getValue();

    StateBlock::write(SettingsXml::write(values), destData);
}

void Zor551AudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    // The success flag is dropped here; restoreState is the call that reports it.
    restoreState(data, sizeInBytes);
}

bool Zor551AudioProcessor::restoreState(const void* data, int sizeInBytes)
{
    // StateBlock::read gives an empty string for a bad block, and SettingsXml::read refuses that
    // as not a settings element. This one check therefore covers both layers.
    const auto values = SettingsXml::read(StateBlock::read(data, sizeInBytes));
    if (!values)
        return false;

    // All values are set before any listener is told, so a listener that reads other parameters
    // sees the fully restored state.
    for (int i = 0; i < numParameters; ++i)
        if (const auto value = (*values)[size_t(i)])
            setParameter(i, *value);

    // Only parameters with a usable attribute are announced. For example, a Range attribute of "2"
    // lies outside 0...1, so Range keeps its value and nothing is sent for it.
    std::array<bool, numParameters> restored{};
    for (int i = 0; i < numParameters; ++i)
        restored[size_t(i)] = (*values)[size_t(i)].has_value();
    notifyListenersOfValues(restored);
    return true;
}

juce::String Zor551AudioProcessor::getParameterAttributeName(int index) const
{
    return SettingsXml::attributeName(index);
}

void Zor551AudioProcessor::notifyListenersOfValues(const std::array<bool, numParameters>& which)
{
    // Sends the value read back through getValue, which may differ from the value that was
    // requested.
    for (int i = 0; i < numParameters; ++i)
        if (which[size_t(i)])
            getParameters()[i]->sendValueChangedMessageToListeners(getParameters()[i]->getValue());
}

double Zor551AudioProcessor::getGainReductionDb() const noexcept
{
    // While bypassed, processBlock stops storing, so without this check the last reduction would
    // stay on the meter.
    if (!parameterSet.inParameter->on.load(std::memory_order_relaxed))
        return 0.0;

    return gainReductionDb.load(std::memory_order_relaxed);
}

void Zor551AudioProcessor::pushValuesToDeEsser() noexcept
{
    // The frequency reaches the de-esser as the parameter's resistance. This is the one call that
    // may redesign the filters, which is why setParameter's path leaves it out.
    deEsser.setResistance(
        parameterSet.frequencyParameter->resistance.load(std::memory_order_relaxed), false);
    pushSettingsToDeEsser();
}

void Zor551AudioProcessor::pushSettingsToDeEsser() noexcept
{
    // Relaxed order is enough because each of the three values is copied on its own, with no
    // ordering between them.
    deEsser.rangeDb.store(parameterSet.rangeParameter->rangeDb.load(std::memory_order_relaxed),
                          std::memory_order_relaxed);
    deEsser.hfOnly.store(parameterSet.hfParameter->on.load(std::memory_order_relaxed),
                         std::memory_order_relaxed);
    deEsser.listenMode.store(parameterSet.listenModeParameter->mode.load(std::memory_order_relaxed),
                             std::memory_order_relaxed);
}

double Zor551AudioProcessor::meanGainReductionDb() const noexcept
{
    const auto numChannels = deEsser.channels.size();
    // With no prepared channels, as before prepareToPlay, the meter reads 0 instead of dividing by
    // zero.
    if (numChannels == 0)
        return 0.0;

    // Each channel's reduction is scaled by 1/n as it is summed. For example, two channels at 4 dB
    // and 2 dB give 2 + 1 = 3 dB.
    const auto weight = 1.0 / numChannels;
    auto sum = 0.0;
    for (const auto* channel : deEsser.channels)
        sum += channel->gainReductionDb.load(std::memory_order_relaxed) * weight;
    return sum;
}
