/*
 * Runs one GET on a worker thread and passes its Result back through an async update. The worker
 * publishes the stream it reads under the lock, so the destructor can set the cancelled flag and
 * cancel that stream; fetch() checks the flag before it publishes. run() stores the outcome under
 * the lock and triggers the update, whose handler copies it out and calls the callback on the
 * message thread.
 */
#include "editor/DocumentFetch.h"

DocumentFetch::DocumentFetch(juce::URL addressToFetch, int connectionTimeoutMs, Callback callback)
    : juce::Thread("Document fetch"), address(std::move(addressToFetch)),
      timeoutMs(connectionTimeoutMs), onDone(std::move(callback))
{
}

DocumentFetch::~DocumentFetch()
{
    {
        const juce::ScopedLock sl(lock);
        cancelled = true;

        if (activeStream != nullptr)
            activeStream->cancel();
    }

    // A cancelled request ends within one poll of the HTTP client; the margin only guards
    // against a client that ignores the cancellation.
    stopThread(timeoutMs + 2000);
    // Drops an update the finished thread may have posted, so the callback cannot run once
    // destruction has begun.
    cancelPendingUpdate();
}

void DocumentFetch::start()
{
    // exchange returns the previous flag, so any later call returns before starting the thread
    // again.
    if (std::exchange(started, true))
        return;

    startThread();
}

void DocumentFetch::run()
{
    Result outcome;

    try
    {
        outcome = fetch();
    }
    catch (...)
    {
        // Any exception from fetch ends here rather than escaping the thread.
        outcome = {Result::Status::failed, {}};
    }

    {
        const juce::ScopedLock sl(lock);
        result = outcome;
    }

    triggerAsyncUpdate();
}

DocumentFetch::Result DocumentFetch::fetch()
{
    juce::WebInputStream stream(address, false);
    stream.withConnectionTimeout(timeoutMs);

    {
        const juce::ScopedLock sl(lock);

        // A destructor that ran before this point found no stream to cancel, so the flag stops the
        // request instead.
        if (cancelled)
            return {};

        activeStream = &stream;
    }

    // Declared after the stream, so the pointer is cleared on every return before the stream
    // itself is destroyed.
    const juce::ScopeGuard forgetStream{[this]
                                        {
                                            const juce::ScopedLock sl(lock);
                                            activeStream = nullptr;
                                        }};

    if (!stream.connect(nullptr))
        return {};

    const auto statusCode = stream.getStatusCode();

    if (statusCode < 200 || statusCode > 299)
        return {};

    juce::MemoryBlock body;
    // Reads one byte past the limit, so a body longer than maxBodyBytes can be told from one of
    // exactly that size.
    stream.readIntoMemoryBlock(body, static_cast<ssize_t>(maxBodyBytes + 1));

    if (stream.isError() || body.getSize() > maxBodyBytes)
        return {};

    return {Result::Status::received,
            juce::String::createStringFromData(body.getData(), static_cast<int>(body.getSize()))};
}

void DocumentFetch::handleAsyncUpdate()
{
    Result outcome;

    {
        const juce::ScopedLock sl(lock);
        outcome = result;
    }

    onDone(outcome);
}
