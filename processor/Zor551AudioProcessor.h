#pragma once

#include "dsp/KwelDeEsser.h"
#include "processor/FrequencyParameter.h"
#include "processor/ListenModeParameter.h"
#include "processor/ParameterSet.h"
#include "processor/ParameterTable.h"
#include "processor/RangeParameter.h"
#include "processor/SwitchParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

/**
    The ZOR551 plug-in processor that every format wrapper creates: the parameters and
    programs of the parameter table, the saved state, and one de-esser that each audio block
    runs through while "In" is on.

    Parameter values reach the de-esser on every path: each block pushes them all before
    processing, which covers hosts and wrappers that set the parameter objects directly, and
    so does prepareToPlay(). Only these two design the split filters for a new frequency, so
    that designs never run on two threads at once; the index-based setParameter() (and the
    programs and restored state, which use it) stores the other settings at once and leaves
    the frequency to the next block. A push costs four stores and one comparison unless the
    frequency changed.
*/
class Zor551AudioProcessor : public juce::AudioProcessor
{
public:
    Zor551AudioProcessor();
    ~Zor551AudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay(double sampleRate, int estimatedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    const juce::String getInputChannelName(int channelIndex) const override;
    const juce::String getOutputChannelName(int channelIndex) const override;
    bool isInputChannelStereoPair(int index) const override;
    bool isOutputChannelStereoPair(int index) const override;
    bool silenceInProducesSilenceOut() const override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    /** Defined by the program that links the processor: the plug-in's window where the
        plug-in joins processor and editor (formats/), none in programs without the editor. */
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    /** Sets parameter parameterIndex (when it exists) to a normalised value, then stores the
        current range, HF and listen mode in the de-esser, whatever the index; the frequency
        reaches it with the next block. Tells no listener. */
    void setParameter(int parameterIndex, float newValue) override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    /** Applies program 0, 1 or 2 through setParameter() and tells the host and the editor the
        new values; other indexes change nothing. */
    void setCurrentProgram(int index) override;
    /** Makes program index the current one without applying its values, for a format wrapper
        that restores the program number saved beside a state: the restored state holds the
        settings, which may differ from the program's. Other indexes change nothing. Safe on
        any thread. */
    void restoreCurrentProgram(int index) noexcept;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int index, const juce::String& newName) override;

    void getStateInformation(juce::MemoryBlock& destData) override;
    /** Restores the values of a block written by getStateInformation, by attribute name; a
        parameter whose attribute is missing, not a number or outside 0...1 keeps its current
        value. Any other block changes nothing, and is refused before any XML parsing when it
        is too long or not a single flat settings element. The host and the editor are told
        of every restored value. */
    void setStateInformation(const void* data, int sizeInBytes) override;
    /** setStateInformation(), telling whether the block was taken: false when it is not a
        settings block, which leaves every value as it was. For wrappers that report a failed
        restore to their host. */
    bool restoreState(const void* data, int sizeInBytes);

    /** The name of parameter index's attribute in the state block; empty for other indexes. */
    juce::String getParameterAttributeName(int index) const;

    /** Direct access to the parameter objects. */
    const ParameterSet& getParameterSet() const noexcept { return parameterSet; }

    /** The meter's gain reduction in dB: the mean of the channels' reduction at the last
        processed sample, or 0 while In is off. Safe on any thread. */
    double getGainReductionDb() const noexcept;

    /** The de-esser, for inspection. */
    const KwelDeEsser& getDeEsser() const noexcept { return deEsser; }

private:
    /** Every value, the frequency included: only on the audio thread or while it is idle. */
    void pushValuesToDeEsser() noexcept;
    /** Range, HF and listen mode: plain stores, safe on any thread. */
    void pushSettingsToDeEsser() noexcept;
    /** Tells the host and the editor the current values of the chosen parameters. */
    void notifyListenersOfValues(const std::array<bool, ParameterTable::numParameters>& which);
    double meanGainReductionDb() const noexcept;

    ParameterSet parameterSet;
    std::atomic<int> currentProgram{0};
    KwelDeEsser deEsser;
    std::atomic<double> gainReductionDb{0.0};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Zor551AudioProcessor)
};
