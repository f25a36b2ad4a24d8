/*
 * prepare rejects a rate that is not finite and positive, clamps the rest, and rebuilds one
 * prepared DeEsserChannel per channel. It then forces setResistance with the last resistance,
 * since fresh split filters have no design. setResistance derives one Sallen-Key design, gives it
 * to every channel and only then records the resistance.
 */
#include "dsp/KwelDeEsser.h"

#include "dsp/LowPassDesign.h"
#include "dsp/SallenKeyModel.h"

#include <algorithm>
#include <cmath>

KwelDeEsser::KwelDeEsser() = default;

KwelDeEsser::~KwelDeEsser() = default;

void KwelDeEsser::prepare(double newSampleRate, int newNumChannels)
{
    if (!(std::isfinite(newSampleRate) && newSampleRate > 0.0))
        return;

    // For example, 2e7 Hz becomes 1e7 Hz and 0.5 Hz becomes 1 Hz; the base class and every channel
    // see the clamped rate.
    const double rate = std::clamp(newSampleRate, minimumSampleRate, maximumSampleRate);
    KwelEffect::prepare(rate, newNumChannels);
    clearChannels();

    for (int i = 0; i < newNumChannels; ++i)
    {
        auto* channel = channels.add(new DeEsserChannel());
        channel->prepare(rate);
    }

    setResistance(getCurrentResistance(), true);
}

void KwelDeEsser::setResistance(double ohms, bool force) noexcept
{
    if (!std::isfinite(ohms) || (ohms == getCurrentResistance() && !force))
        return;

    const double r = SallenKeyModel::resistorFor(ohms);
    const auto coefficients = designSallenKeyLowPass(sampleRate, r, r);

    for (auto* channel : channels)
        channel->splitFilter.setCoefficients(coefficients);

    currentResistance.store(ohms, std::memory_order_relaxed);
}

double KwelDeEsser::getCurrentResistance() const noexcept
{
    return currentResistance.load(std::memory_order_relaxed);
}

void KwelDeEsser::clearChannels()
{
    channels.clear(); // deletes the last channel first, then releases the storage
}

void KwelDeEsser::reserveBlockSize(int expectedBlockSize)
{
    // For example, 1024 reserves 256 samples, one sub-block.
    pool.prepare(std::min(expectedBlockSize, subBlockLength));
}
