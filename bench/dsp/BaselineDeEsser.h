#pragma once

#include "dsp/KwelDeEsser.h"
#include "dsp/SignalPool.h"

/**
    The de-esser's earlier per-channel routine, run on a KwelDeEsser's channel states and
    settings with its own scratch pool. Its saturation takes every power of its input as it
    is; output and channel state are those of KwelDeEsser::processChannel to the bit wherever
    that input stays within the bound at which processChannel holds it for the powers (every
    full-scale signal with HF off).
*/
class BaselineDeEsser
{
public:
    /** De-esses one channel of deEsser in place, as processChannel does. */
    void processChannel(KwelDeEsser& deEsser, float* samples, int numSamples, int channel) noexcept;

private:
    SignalPool pool;
};
