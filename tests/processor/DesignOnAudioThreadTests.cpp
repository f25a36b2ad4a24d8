// Program changes and restores from another thread while audio runs: however the threads
// interleave, the split filters end on the design for the final frequency.

#include "ProcessorTestSignals.h"
#include "processor/StateBlock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int numChannels = 16;
constexpr int blockSize = 4;

/** The processor with any bus layout allowed: many channels make each design take longer, so
    that designs on two threads overlap more often. */
class AnyLayoutProcessor : public Zor551AudioProcessor
{
public:
    bool isBusesLayoutSupported(const BusesLayout&) const override { return true; }
};

/** The split filter's coefficients of a freshly prepared de-esser designed for ohms. */
juce::IIRCoefficients freshCoefficients(double ohms)
{
    KwelDeEsser deEsser;
    deEsser.prepare(sampleRate, numChannels);
    deEsser.setResistance(ohms, false);
    return deEsser.channels[0]->splitFilter.getCoefficients();
}

/** Processes small blocks of noise on its own thread until destroyed, counting them. */
class AudioThread
{
public:
    explicit AudioThread(Zor551AudioProcessor& processorToRun)
        : processor(processorToRun), thread([this] { run(); })
    {
    }

    ~AudioThread()
    {
        running.store(false);
        thread.join();
    }

    /** Returns once a whole block has begun and ended after the call. */
    void waitForNextWholeBlock() const
    {
        const auto target = blocksDone.load() + 2;
        while (blocksDone.load() < target)
            std::this_thread::yield();
    }

private:
    void run()
    {
        const auto noise = makeNoise(numChannels, blockSize, 0.3f);
        juce::MidiBuffer midi;
        while (running.load())
        {
            auto buffer = noise;
            processor.processBlock(buffer, midi);
            blocksDone.fetch_add(1);
        }
    }

    Zor551AudioProcessor& processor;
    std::atomic<bool> running{true};
    std::atomic<int> blocksDone{0};
    std::thread thread;
};

/** A program change or a restore, and the resistance it leaves the Frequency at. */
struct Change
{
    std::function<void(Zor551AudioProcessor&)> apply;
    double ohms;
};

Change program(int index, double ohms)
{
    return {[index](Zor551AudioProcessor& p) { p.setCurrentProgram(index); }, ohms};
}

Change restore(const char* frequency, double ohms)
{
    juce::MemoryBlock block;
    StateBlock::write(juce::String("<KWELZOR551SETTINGS Frequency=\"") + frequency + "\"/>", block);
    return {[block](Zor551AudioProcessor& p)
            { p.setStateInformation(block.getData(), int(block.getSize())); },
            ohms};
}
} // namespace

TEST(DesignOnAudioThreadTest, ProgramChangesAndRestoresWhileAudioRunsEndOnTheFinalDesign)
{
    const std::vector<Change> changes = {
        program(0, 1680.0),      program(1, 630.0),       program(2, 1680.0), restore("0", 19300.0),
        restore("0.25", 8060.0), restore("0.875", 130.0), restore("1", 10.0),
    };

    AnyLayoutProcessor processor;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(juce::AudioChannelSet::discreteChannels(numChannels));
    layout.outputBuses.add(juce::AudioChannelSet::discreteChannels(numChannels));
    ASSERT_TRUE(processor.setBusesLayout(layout));
    processor.prepareToPlay(sampleRate, blockSize);
    const AudioThread audio(processor);
    juce::Random random(551);
    int roundsOnAnotherDesign = 0;

    for (int round = 0; round < 2000; ++round)
    {
        const Change* last = nullptr;
        for (int n = 1 + random.nextInt(6); n > 0; --n)
        {
            last = &changes[size_t(random.nextInt(int(changes.size())))];
            last->apply(processor);
        }
        audio.waitForNextWholeBlock();

        const auto expected = freshCoefficients(last->ohms);
        bool allMatch = processor.getDeEsser().getCurrentResistance() == last->ohms;
        for (auto* channel : processor.getDeEsser().channels)
            allMatch =
                allMatch && std::memcmp(channel->splitFilter.getCoefficientsLocked().coefficients,
                                        expected.coefficients, sizeof(expected.coefficients)) == 0;
        if (!allMatch)
            ++roundsOnAnotherDesign;
    }

    EXPECT_EQ(roundsOnAnotherDesign, 0) << "of 2000 rounds";
}
