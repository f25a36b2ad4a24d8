#pragma once

#include <juce_events/juce_events.h>

#include <functional>

/** Fetches one small document by HTTP GET on a background thread, so that a slow or
    unreachable server never blocks the message thread, and hands the outcome to a callback
    on the message thread.

    The request gives up after the connection time-out, and when the transfer stalls for
    as long. Destroying the object cancels a request still in flight and waits for the
    background thread to end; the callback never runs after destruction has begun. */
class DocumentFetch : private juce::Thread, private juce::AsyncUpdater
{
public:
    struct Result
    {
        enum class Status
        {
            received,    ///< a successful response; body holds its text
            unavailable, ///< no connection, no or an unsuccessful response, or a body too large
            failed       ///< an exception (such as a failed allocation) ended the request
        };

        Status status = Status::unavailable;
        juce::String body;
    };

    using Callback = std::function<void(const Result&)>;

    /** The largest body accepted; a longer response counts as unavailable. */
    static constexpr size_t maxBodyBytes = 64 * 1024;

    DocumentFetch(juce::URL address, int timeoutMs, Callback onDone);
    ~DocumentFetch() override;

    /** Starts the request; only the first call does anything. */
    void start();

private:
    void run() override;
    void handleAsyncUpdate() override;
    Result fetch();

    const juce::URL address;
    const int timeoutMs;
    const Callback onDone;
    bool started = false;

    juce::CriticalSection lock;
    juce::WebInputStream* activeStream = nullptr; // guarded by lock
    bool cancelled = false;                       // guarded by lock
    Result result;                                // guarded by lock

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DocumentFetch)
};
