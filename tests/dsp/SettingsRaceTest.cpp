// Settings written by another thread while blocks are processed: each block must come out
// as one setting or the other, never as a mix of both.

#include "dsp/KwelDeEsser.h"

#include "DeEsserTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
/** Flips the de-esser's hfOnly on its own thread until it is destroyed. */
class HfOnlyFlipper
{
public:
    explicit HfOnlyFlipper(KwelDeEsser& deEsserToFlip)
        : deEsser(deEsserToFlip), thread([this] { run(); })
    {
    }

    ~HfOnlyFlipper()
    {
        stop.store(true);
        thread.join();
    }

private:
    void run()
    {
        while (!stop.load())
            deEsser.hfOnly.store(!deEsser.hfOnly.load());
    }

    KwelDeEsser& deEsser;
    std::atomic<bool> stop{false};
    std::thread thread;
};

/** Whether every sample of a block is within tolerance of 0. */
bool isNearZero(const std::vector<float>& block, float tolerance)
{
    for (float v : block)
        if (!(std::abs(v) <= tolerance))
            return false;

    return true;
}
} // namespace

// With the gate closed the difference output is 0 whether hfOnly is on (up to float rounding)
// or off (exactly). A block that took the reduced source from one setting and the output
// composition from the other would come out as the whole low band instead.
TEST(SettingsRaceTest, DifferenceStaysZeroWhileAnotherThreadFlipsHfOnly)
{
    constexpr double rate = 48000.0;
    constexpr int blockLength = 512;
    constexpr int numBlocks = 3000;

    KwelDeEsser deEsser;
    prepareSeeded(deEsser, rate, 1);
    deEsser.listenMode = KwelDeEsser::listenDifference;

    // A low, quiet input: almost all of it is the low band, and -50 dBu keeps the gate shut.
    const auto input = constantAtDbu(blockLength, -50.0);
    const float lowBandLevel = input.front();

    const HfOnlyFlipper flipper(deEsser);
    int mixedBlocks = 0;

    for (int i = 0; i < numBlocks; ++i)
    {
        auto block = input;
        deEsser.processChannel(block.data(), blockLength, 0);

        if (!isNearZero(block, lowBandLevel * 1e-3f))
            ++mixedBlocks;
    }

    EXPECT_FALSE(deEsser.channels[0]->gateOpen);
    EXPECT_EQ(mixedBlocks, 0) << "of " << numBlocks << " blocks";
}
