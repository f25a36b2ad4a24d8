#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/**
    Parameter 0, "Frequency": the position of the frequency potentiometer. Keeps the modelled
    resistance that the de-esser's split filter takes and the cut-off of that filter; shows
    half the cut-off in kHz.
*/
class FrequencyParameter : public juce::AudioProcessorParameterWithID
{
public:
    FrequencyParameter();

    /** The resistance at a position, from the frequency taper (0 outside 0...1). */
    static double resistanceAt(double position) noexcept;
    /** The modelled Sallen-Key cut-off in Hz for a potentiometer resistance. */
    static double cutoffHzFor(double resistance) noexcept;

    float getValue() const override;
    void setValue(float newValue) override;
    float getDefaultValue() const override;
    juce::String getName(int maximumStringLength) const override;
    juce::String getLabel() const override;
    juce::String getText(float value, int maximumStringLength) const override;
    float getValueForText(const juce::String& text) const override;

    /** The modelled potentiometer resistance in ohms. */
    std::atomic<double> resistance;
    /** The cut-off of the modelled filter for `resistance`, in Hz. */
    std::atomic<double> cutoffHz;

    static_assert(std::atomic<double>::is_always_lock_free);
};
