#pragma once

#include "dsp/DeEsserChannel.h"
#include "dsp/DeEsserDefaults.h"
#include "dsp/KwelEffect.h"
#include "dsp/SignalPool.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

/**
    The de-esser. Each channel's signal is split by a modelled Sallen-Key low-pass; the level
    of the high band is measured against the level of the whole input, and while the level
    gate is open the signal (or only its high band) is turned down by as many dB as the high
    band exceeds the input level minus the range. In the normal listen mode a band-limited
    saturation and a DC blocker follow.

    prepare(), reserveBlockSize() and destruction must not overlap processChannel().
    setResistance() may run while processChannel() runs on another thread, but never on two
    threads at once: two designs racing can leave a channel on the other's coefficients.
    The settings may be changed from any thread at any time.
*/
class KwelDeEsser : public KwelEffect
{
public:
    enum ListenMode
    {
        listenOutput = 0,
        listenDetector = 1,
        listenDifference = 2
    };

    /** Longer blocks are processed in sub-blocks of this many samples, so that the scratch
        signals stay small; the result is the same as in one piece. */
    static constexpr int subBlockLength = 256;

    /** The sample rates (Hz) that the filters are designed for. Below 1 Hz every cut-off
        already sits at its limit against the rate (the split's at 40 % of it, the detector's
        high-pass and the DC blocker's beyond it); above 10 MHz the split filter's
        single-precision design at its lowest cut-off nears instability. */
    static constexpr double minimumSampleRate = 1.0;
    static constexpr double maximumSampleRate = 1.0e7;

    KwelDeEsser();
    ~KwelDeEsser() override;

    /** Builds a fresh state per channel for the sample rate and designs its filters for the
        resistance of the last design. A rate that is not finite and positive is ignored; one
        outside minimumSampleRate...maximumSampleRate is taken as the nearer end. */
    void prepare(double newSampleRate, int newNumChannels) override;

    /** Redesigns every channel's split filter for a potentiometer resistance (ohms) when it
        differs from the last design or when force is true. Filter states are kept. A
        resistance that is not finite is ignored. */
    void setResistance(double ohms, bool force) noexcept;

    /** The potentiometer resistance of the last design, in ohms. */
    double getCurrentResistance() const noexcept;

    /** Deletes every channel state. */
    void clearChannels();

    /** Sizes the scratch signals for blocks of up to expectedBlockSize samples (at most a
        sub-block), so that no block allocates on the audio thread. Without it the first block
        sizes them, and a later block grows them while both are shorter than a sub-block. */
    void reserveBlockSize(int expectedBlockSize);

    /** De-esses one channel's block in place. A channel that was not prepared is left as it
        is. Finite input samples beyond +-1e36 (some 720 dB above full scale) are held there, so
        that every finite input gives finite output. A block that leaves the channel's state
        non-finite (NaN or infinite input) or that held its input resets that channel to its
        freshly prepared state, so later clean blocks come out clean. */
    void processChannel(float* samples, int numSamples, int channel) noexcept override;

    /** De-esses channels 0 to numChannelsToProcess - 1 (at most the prepared ones) in place,
        two at a time side by side, with the same result as processChannel() on each. The
        settings are read once for all of them. */
    void processChannels(float* const* channelData, int numChannelsToProcess,
                         int numSamples) noexcept;

    /** processChannels() on every prepared channel. */
    void process(float** channelData, int numSamples) noexcept override;

    /** One state per prepared channel; index = channel number. */
    juce::OwnedArray<DeEsserChannel> channels;

    /** Gain applied before detection and removed at the output: a full-scale sine reads
        about +22 dBu at the detectors. */
    const double inputGain = 13.790836922;

    /** The range in dB: the high band may exceed the input level minus this much before it
        is reduced. Read at every sample. */
    std::atomic<double> rangeDb{DeEsserDefaults::rangeDb};

    /** True: the reduction applies to the high band only and the low band is added back.
        Read once per block. */
    std::atomic<bool> hfOnly{false};

    /** A ListenMode; any other value gives the normal output without saturation and DC
        blocking. Read once per block. */
    std::atomic<int> listenMode{static_cast<int>(listenOutput)};

private:
    SignalPool pool; // destroyed before the channel states
    std::atomic<double> currentResistance{DeEsserDefaults::resistance};

    JUCE_DECLARE_NON_COPYABLE(KwelDeEsser)
};
