#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

/**
    What a VST3 host is still to hear of a restored state, parameter by parameter, for JUCE's
    VST3 wrapper.

    A restore changes the parameters without telling the host; each parameter that it changed
    is reported to the host when the plug-in next processes, with the value that the parameter
    then holds. Whatever the host sets afterwards, through the edit controller or through the
    input parameter changes of a process call, wins over the restored value and is not reported
    back. Hosts pass a value that the edit controller reports to them (performEdit) on to the
    processor with the next process call, even when a restore came in between (Ardour 7.3
    selects a project's program, then restores its state): such a value, the last one reported
    before the restore, gives way to the restored one.

    The controller's and the host's threads mark and report; the audio thread takes input
    values and collects what is to be reported. No call allocates or locks, except the
    constructor.
*/
class Vst3RestoredParameters
{
public:
    explicit Vst3RestoredParameters(size_t numParameters = 0);

    /** The controller reported value to the host (performEdit), or queued it to be reported
        when the plug-in next processes: the host has, or will have, that value. */
    void reported(size_t index, float value) noexcept;

    /** The host set the parameter through the edit controller: its value wins. */
    void setByHost(size_t index) noexcept;

    /** A restore took the parameter from before to after: a change is to be reported. */
    void restored(size_t index, float before, float after) noexcept;

    /** Whether the processor takes value, which the host passes on in a process call: not
        when it is the value last reported before a restore that has changed the parameter
        since. Otherwise the host's value wins, and the restored one is no longer reported. */
    bool takesInput(size_t index, float value) noexcept;

    /** Calls report(index) for every parameter whose restored value the host is to hear,
        and forgets it. */
    template <typename Report> void collect(Report&& report) noexcept
    {
        for (size_t i = 0; i < size; ++i)
            if (entries[i].pending.exchange(false))
                report(i);
    }

private:
    struct Entry
    {
        std::atomic<bool> pending{false};
        std::atomic<float> lastReported;
        std::atomic<float> superseded;
        Entry() noexcept;
    };

    std::unique_ptr<Entry[]> entries;
    size_t size;
};
