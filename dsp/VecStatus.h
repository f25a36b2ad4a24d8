#pragma once

#include "vector/VecOps.h"

#include <juce_core/juce_core.h>

/** Checks the status of a vector operation that the DSP runs over `length` samples. Such an
    operation fails only where there is nothing to compute (a length below 1); any other
    failure, a missing buffer, is a fault of the caller and fails a jassert in debug builds. */
inline void checkVecStatus(int status, int length) noexcept
{
    jassert(status == vecOk || length < 1);
    juce::ignoreUnused(status, length);
}
