/*
 * Tracks each parameter with three atomics: a pending mark for a restored change the host has yet
 * to hear, the value last reported to the host, and that value frozen as superseded when a restore
 * changes the parameter. While a change is pending, takesInput refuses only the superseded value.
 * Any other input, a new report or a host edit clears the mark, so collect no longer reports that
 * parameter.
 */
#include "Vst3RestoredParameters.h"

#include <limits>

namespace
{
/** No value: equal to none, not even to itself. */
constexpr float none = std::numeric_limits<float>::quiet_NaN();
} // namespace

// Both values start as NaN, which equals nothing, so before anything is reported no input can
// match superseded.
Vst3RestoredParameters::Entry::Entry() noexcept : lastReported(none), superseded(none) {}

Vst3RestoredParameters::Vst3RestoredParameters(size_t numParameters)
    : entries(std::make_unique<Entry[]>(numParameters)), size(numParameters)
{
}

void Vst3RestoredParameters::reported(size_t index, float value) noexcept
{
    // Indexes past the end are ignored here and in setByHost and restored, and takesInput accepts
    // them.
    if (index >= size)
        return;
    auto& entry = entries[index];
    entry.lastReported.store(value);
    entry.superseded.store(none);
    entry.pending.store(false);
}

void Vst3RestoredParameters::setByHost(size_t index) noexcept
{
    if (index >= size)
        return;
    entries[index].superseded.store(none);
    entries[index].pending.store(false);
}

void Vst3RestoredParameters::restored(size_t index, float before, float after) noexcept
{
    // A restore that leaves a value as it was (before and after both 0.5) needs no report.
    if (index >= size || before == after)
        return;
    auto& entry = entries[index];
    entry.superseded.store(entry.lastReported.load());
    entry.pending.store(true);
}

bool Vst3RestoredParameters::takesInput(size_t index, float value) noexcept
{
    if (index >= size)
        return true;
    auto& entry = entries[index];
    if (!entry.pending.load())
        return true;
    // If nothing was reported before the restore, superseded is NaN, so every input fails this
    // test and wins over the restored value.
    if (value == entry.superseded.load())
        return false;
    setByHost(index);
    return true;
}
