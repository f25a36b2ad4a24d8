/*
 * Unit tests of Zor551AudioProcessor driven directly, without a plug-in wrapper: the host-facing
 * answers, bus layouts, the in switch, the gain-reduction meter, how parameter values reach the
 * de-esser, output sanity over rates and block sizes, concurrency and allocation. ProcessorTest
 * gives each test a fresh processor, and its expectDeEsserHolds reads the de-esser's resistance,
 * range, HF-only flag and listen mode back. Most tests call prepareToPlay before processBlock.
 * Several check that some settings land at once while the filter resistance only follows within
 * the next processed block.
 */
#include "AllocationCounter.h"
#include "ProcessorTestSignals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using Layout = juce::AudioChannelSet;

/** The processor with any bus layout allowed, to reach channel counts that hosts do not
    negotiate with the real one. */
class AnyLayoutProcessor : public Zor551AudioProcessor
{
public:
    // Accepting every layout lets setBusesLayout succeed for mono-in, stereo-out, which the real
    // processor refuses.
    bool isBusesLayoutSupported(const BusesLayout&) const override { return true; }
};

void setLayout(juce::AudioProcessor& processor, const Layout& in, const Layout& out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(in);
    layout.outputBuses.add(out);
    // A refused layout stops the calling test here, since later steps assume the layout took.
    ASSERT_TRUE(processor.setBusesLayout(layout));
}

struct ProcessorTest : ::testing::Test
{
    Zor551AudioProcessor processor;
    juce::MidiBuffer midi;

    // Compares with exact equality, so the de-esser must hold exactly what the parameter mapping
    // produces, e.g. 1680 ohms and 7 dB on an untouched processor.
    void expectDeEsserHolds(double ohms, double rangeDb, bool hfOnly, int listenMode)
    {
        const auto& deEsser = processor.getDeEsser();
        EXPECT_EQ(deEsser.getCurrentResistance(), ohms);
        EXPECT_EQ(deEsser.rangeDb.load(), rangeDb);
        EXPECT_EQ(deEsser.hfOnly.load(), hfOnly);
        EXPECT_EQ(deEsser.listenMode.load(), listenMode);
    }
};
} // namespace

TEST_F(ProcessorTest, AnswersTheHostsQuestions)
{
    EXPECT_EQ(processor.getName(), "ZOR551");
    EXPECT_FALSE(processor.acceptsMidi());
    EXPECT_FALSE(processor.producesMidi());
    EXPECT_EQ(processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE(processor.silenceInProducesSilenceOut());
    EXPECT_EQ(processor.getLatencySamples(), 0);
    for (int i : {0, 1, 5})
    {
        // Channel names are 1-based numbers and every index, even 5 past the stereo bus, counts as
        // part of a stereo pair.
        EXPECT_EQ(processor.getInputChannelName(i), juce::String(i + 1));
        EXPECT_EQ(processor.getOutputChannelName(i), juce::String(i + 1));
        EXPECT_TRUE(processor.isInputChannelStereoPair(i));
        EXPECT_TRUE(processor.isOutputChannelStereoPair(i));
    }
}

TEST_F(ProcessorTest, OffersNoEditorInAProgramWithoutTheEditor)
{
    // The renderer's case: the plug-in's own answers are checked in the editor's tests and in
    // a real host.
    EXPECT_FALSE(processor.hasEditor());
    // Neither an editor nor an active one exists, so a caller must handle nullptr here.
    EXPECT_EQ(processor.createEditorIfNeeded(), nullptr);
    EXPECT_EQ(processor.getActiveEditor(), nullptr);
}

TEST_F(ProcessorTest, SupportsOnlyMonoToMonoAndStereoToStereo)
{
    const struct
    {
        Layout in, out;
        bool supported;
    } table[] = {{Layout::mono(), Layout::mono(), true},
                 {Layout::stereo(), Layout::stereo(), true},
                 {Layout::mono(), Layout::stereo(), false},
                 {Layout::stereo(), Layout::mono(), false},
                 {Layout::quadraphonic(), Layout::quadraphonic(), false},
                 {Layout::disabled(), Layout::stereo(), false}};
    for (const auto& row : table)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(row.in);
        layout.outputBuses.add(row.out);
        EXPECT_EQ(processor.checkBusesLayoutSupported(layout), row.supported)
            << row.in.getDescription() << " -> " << row.out.getDescription();
    }
    EXPECT_EQ(processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ(processor.getTotalNumOutputChannels(), 2);
}

TEST_F(ProcessorTest, InOffPassesTheInputUnchangedAndMetersNothing)
{
    processor.prepareToPlay(48000.0, 512);
    auto warmUp = makeNoise(2, 4800, 0.5f);
    processInBlocks(processor, warmUp, 512);
    // The warm-up with loud noise leaves the meter above zero, so reading zero afterwards shows
    // that switching in off clears it rather than it never having moved.
    ASSERT_GT(processor.getGainReductionDb(), 0.0);

    // Value 0 turns in off; from the next block the buffer is left bit-identical, as buffersEqual
    // compares with memcmp.
    processor.setParameter(ParameterTable::in, 0.0f);
    const auto input = makeNoise(2, 4800, 0.5f, 2);
    auto buffer = input;
    processInBlocks(processor, buffer, 512);

    EXPECT_TRUE(buffersEqual(buffer, input));
    EXPECT_EQ(processor.getGainReductionDb(), 0.0);
}

TEST_F(ProcessorTest, InOnDeEssesEveryChannelAndMetersTheMeanReduction)
{
    processor.prepareToPlay(48000.0, 512);
    const auto input = makeNoise(2, 9600, 0.5f);
    auto buffer = input;
    processInBlocks(processor, buffer, 512);

    // Every channel must differ from its input, so the de-esser touches both channels and not only
    // the first.
    for (int channel = 0; channel < 2; ++channel)
        EXPECT_NE(std::memcmp(buffer.getReadPointer(channel), input.getReadPointer(channel),
                              sizeof(float) * 9600),
                  0);
    const auto& channels = processor.getDeEsser().channels;
    ASSERT_EQ(channels.size(), 2);
    const auto mean =
        (channels[0]->gainReductionDb.load() + channels[1]->gainReductionDb.load()) / 2;
    EXPECT_GT(processor.getGainReductionDb(), 1.0);
    // The meter is the mean of the per-channel reductions read from the de-esser, within 1e-12.
    EXPECT_NEAR(processor.getGainReductionDb(), mean, 1.0e-12);
    EXPECT_TRUE(allSamplesFiniteAndNormal(buffer));
}

TEST_F(ProcessorTest, MeterReadsZeroAfterPrepare)
{
    processor.prepareToPlay(48000.0, 512);
    auto buffer = makeNoise(2, 4800, 0.5f);
    processInBlocks(processor, buffer, 512);
    // A second prepare, at a new rate and block size, resets the meter before any block runs.
    processor.prepareToPlay(44100.0, 256);
    EXPECT_EQ(processor.getGainReductionDb(), 0.0);
}

TEST(ProcessorLayoutTest, OneInputTwoOutputsDeEssesTheInputAndZeroesTheSecondOutput)
{
    // Both in settings are run: with in on the first output is changed, with in off it is left
    // alone, and the second output is silenced either way.
    for (const bool in : {true, false})
    {
        SCOPED_TRACE(in);
        AnyLayoutProcessor processor;
        setLayout(processor, Layout::mono(), Layout::stereo());
        processor.setParameter(ParameterTable::in, in ? 1.0f : 0.0f);
        processor.prepareToPlay(48000.0, 480);
        // The de-esser is sized to the single input channel, not the two output channels.
        EXPECT_EQ(processor.getDeEsser().channels.size(), 1);

        const auto input = makeNoise(2, 4800, 0.5f);
        auto buffer = input;
        processInBlocks(processor, buffer, 480);

        const auto firstUnchanged = std::memcmp(buffer.getReadPointer(0), input.getReadPointer(0),
                                                sizeof(float) * 4800) == 0;
        EXPECT_EQ(firstUnchanged, !in);
        EXPECT_EQ(buffer.getMagnitude(1, 0, 4800), 0.0f);
    }
}

TEST(ProcessorLayoutTest, ChannelsBeyondThePreparedOnesPassUnchanged)
{
    Zor551AudioProcessor processor;
    setLayout(processor, Layout::mono(), Layout::mono());
    processor.prepareToPlay(48000.0, 512);
    // The layout widens to stereo after prepare without a second prepare, so the de-esser still
    // has one channel and the second channel is expected to pass untouched.
    setLayout(processor, Layout::stereo(), Layout::stereo());

    const auto input = makeNoise(2, 4800, 0.5f);
    auto buffer = input;
    processInBlocks(processor, buffer, 512);

    EXPECT_NE(std::memcmp(buffer.getReadPointer(0), input.getReadPointer(0), sizeof(float) * 4800),
              0);
    EXPECT_EQ(std::memcmp(buffer.getReadPointer(1), input.getReadPointer(1), sizeof(float) * 4800),
              0);
}

TEST_F(ProcessorTest, SetParameterOutOfRangeChangesNoParameterButPushesAgain)
{
    processor.prepareToPlay(48000.0, 512);
    std::vector<float> before;
    for (auto* p : processor.getParameters())
        before.push_back(p->getValue());

    // Indices 7 and -1 lie outside the five parameters 0 to 4; the calls still push settings to
    // the de-esser, which keeps its start values of 1680 ohms, 7 dB, HF off and listen mode 0.
    processor.setParameter(7, 0.3f);
    processor.setParameter(-1, 0.3f);

    std::vector<float> after;
    for (auto* p : processor.getParameters())
        after.push_back(p->getValue());
    EXPECT_EQ(after, before);
    expectDeEsserHolds(1680.0, 7.0, false, 0);
}

TEST_F(ProcessorTest, SetParameterStoresTheSettingsAndLeavesTheFrequencyToTheNextBlock)
{
    processor.prepareToPlay(48000.0, 64);
    // Frequency 0.75 is stored at once, but the resistance stays 1680 ohms until the next block,
    // after which it reads 630 ohms.
    processor.setParameter(ParameterTable::frequency, 0.75f);
    expectDeEsserHolds(1680.0, 7.0, false, 0);
    // Range is applied immediately: 0.5 gives 10 dB.
    processor.setParameter(ParameterTable::range, 0.5f);
    expectDeEsserHolds(1680.0, 10.0, false, 0);
    processor.setParameter(ParameterTable::hf, 1.0f);
    // Listen mode value 0.5 maps to mode 1, and hf 1.0 turns HF-only on, both at once.
    processor.setParameter(ParameterTable::listenMode, 0.5f);
    expectDeEsserHolds(1680.0, 10.0, true, 1);

    auto buffer = makeNoise(2, 64, 0.1f);
    processor.processBlock(buffer, midi);
    expectDeEsserHolds(630.0, 10.0, true, 1);
}

TEST_F(ProcessorTest, ValuesSetOnTheParameterObjectsReachTheDeEsserBeforeTheNextBlock)
{
    // Wrappers, the editor and hosts set the parameter objects directly.
    processor.prepareToPlay(48000.0, 64);
    auto& parameters = processor.getParameters();
    // Two parameters are set with host notification and two without; both routes must reach the
    // de-esser by the end of the next block.
    parameters[0]->setValueNotifyingHost(0.75f);
    parameters[1]->setValue(0.45f);
    parameters[2]->setValueNotifyingHost(1.0f);
    parameters[3]->setValue(1.0f);

    auto buffer = makeNoise(2, 64, 0.1f);
    processor.processBlock(buffer, midi);
    // Range 0.45 gives 0.45f times 20, computed from the float value widened to double so the
    // exact comparison holds; listen value 1.0 gives mode 2.
    expectDeEsserHolds(630.0, static_cast<double>(0.45f) * 20.0, true, 2);
}

TEST_F(ProcessorTest, PrepareHandsTheCurrentValuesToTheDeEsser)
{
    processor.getParameters()[ParameterTable::frequency]->setValue(0.25f);
    processor.getParameters()[ParameterTable::listenMode]->setValue(0.5f);
    // Values set before any prepare are handed over by prepareToPlay itself: frequency 0.25
    // already reads 8060 ohms with no block processed.
    processor.prepareToPlay(96000.0, 128);
    EXPECT_EQ(processor.getDeEsser().getSampleRate(), 96000.0);
    EXPECT_EQ(processor.getDeEsser().channels.size(), 2);
    expectDeEsserHolds(8060.0, 7.0, false, 1);
}

TEST_F(ProcessorTest, ParametersStartFromTheDeEssersOwnSettings)
{
    // Before the first push the de-esser already holds what the parameters' defaults say.
    const auto& set = processor.getParameterSet();
    const auto defaultOhms =
        FrequencyParameter::resistanceAt(set.frequencyParameter->getDefaultValue());
    EXPECT_EQ(set.frequencyParameter->resistance.load(), defaultOhms);
    expectDeEsserHolds(defaultOhms, set.rangeParameter->rangeDb.load(), set.hfParameter->on.load(),
                       set.listenModeParameter->mode.load());
}

TEST_F(ProcessorTest, EveryRateAndBlockSizeGivesFiniteNormalOutput)
{
    const double rates[] = {44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0};
    const int blockSizes[] = {1, 17, 64, 4096};
    for (const auto rate : rates)
        for (const auto blockSize : blockSizes)
        {
            SCOPED_TRACE(juce::String(rate) + " Hz, " + juce::String(blockSize));
            processor.prepareToPlay(rate, blockSize);
            // Single-sample blocks get 2048 samples instead of 8192, keeping the number of
            // processBlock calls down.
            auto buffer = makeNoise(2, blockSize == 1 ? 2048 : 8192, 0.5f);
            // A quiet tail drives filters and detectors toward the subnormal range.
            buffer.applyGainRamp(0, buffer.getNumSamples(), 1.0f, 1.0e-30f);
            processInBlocks(processor, buffer, blockSize);
            EXPECT_TRUE(allSamplesFiniteAndNormal(buffer));
        }
}

TEST_F(ProcessorTest, AutomationInSmallSubBlocksWithEveryListenMode)
{
    processor.prepareToPlay(48000.0, 512);
    auto buffer = makeNoise(2, 48000, 0.5f);
    juce::Random random(7);
    for (int start = 0; start < buffer.getNumSamples(); start += 16)
    {
        // Every 16 samples one of the five parameters, picked at random, gets a random value, so
        // over the 3000 blocks every listen mode is reached.
        processor.setParameter(random.nextInt(5), random.nextFloat());
        juce::AudioBuffer<float> block(buffer.getArrayOfWritePointers(), 2, start, 16);
        processor.processBlock(block, midi);
    }
    EXPECT_TRUE(allSamplesFiniteAndNormal(buffer));
}

TEST_F(ProcessorTest, ParameterChangesFromSeveralThreadsWhileAudioRuns)
{
    processor.prepareToPlay(48000.0, 256);
    std::atomic<bool> running{true};
    std::vector<std::thread> setters;
    // Three threads set parameters through both paths and switch programs without pause while this
    // thread processes 400 blocks; only the output's sanity is checked, not final values.
    for (int t = 0; t < 3; ++t)
        setters.emplace_back(
            [this, &running, t]
            {
                juce::Random random(t);
                while (running.load())
                {
                    processor.setParameter(random.nextInt(5), random.nextFloat());
                    processor.getParameters()[random.nextInt(5)]->setValue(random.nextFloat());
                    // Program indices 0 to 2 are all valid, so each call rewrites all five
                    // parameters.
                    processor.setCurrentProgram(random.nextInt(3));
                }
            });

    bool allFinite = true;
    for (int block = 0; block < 400; ++block)
    {
        auto buffer = makeNoise(2, 256, 0.5f, block);
        processor.processBlock(buffer, midi);
        allFinite = allFinite && allSamplesFiniteAndNormal(buffer);
        (void)processor.getGainReductionDb();
    }
    running.store(false);
    for (auto& setter : setters)
        setter.join();

    EXPECT_TRUE(allFinite);
}

namespace
{
/** Where allocated pointers escape to, so that the compiler cannot leave out the allocations. */
void* volatile escaped = nullptr;
} // namespace

TEST(AllocationCounterTest, SeesOperatorNewAndJuceHeapBlocks)
{
    ScopedAllocationCounter counter;
    auto object = std::make_unique<int>(1);
    escaped = object.get();
    juce::HeapBlock<float> block(100);
    escaped = block.get();
    auto* aligned = ::operator new[](64, std::align_val_t{32});
    escaped = aligned;
    ::operator delete[](aligned, std::align_val_t{32});
    // Three allocations are made (make_unique, the HeapBlock and the aligned array new), and the
    // count shows the counter sees each kind.
    EXPECT_EQ(counter.getCount(), 3u);
}

TEST_F(ProcessorTest, AudioThreadDoesNotAllocateForBlocksUpToThePreparedSize)
{
    processor.prepareToPlay(48000.0, 1024);
    auto buffer = makeNoise(2, 1024, 0.5f);
    // smaller aliases the first 100 samples of buffer and is made before the counter starts, so
    // its own setup is not counted.
    juce::AudioBuffer<float> smaller(buffer.getArrayOfWritePointers(), 2, 0, 100);

    // Counting covers full and shorter blocks, a frequency change that is applied inside
    // processBlock, a direct parameter set and switching in off.
    ScopedAllocationCounter counter;
    processor.processBlock(buffer, midi);
    processor.setParameter(ParameterTable::frequency, 0.8f);
    processor.getParameters()[ParameterTable::range]->setValue(0.9f);
    processor.processBlock(smaller, midi);
    processor.setParameter(ParameterTable::in, 0.0f);
    processor.processBlock(buffer, midi);
    EXPECT_EQ(counter.getCount(), 0u);
}
