#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

/** A small HTTP/1.1 server on 127.0.0.1 with a fixed answer per path, for the version check.
    A route may also accept the connection and never answer. */
class LocalHttpServer
{
public:
    struct Route
    {
        int status = 200;
        std::string body;
        bool answers = true;
    };

    explicit LocalHttpServer(std::map<std::string, Route> routes);
    ~LocalHttpServer();

    /** The address of a path on this server, such as "/versions.xml". */
    juce::URL urlFor(const std::string& path) const;

    /** Connections accepted so far. */
    int connectionsAccepted() const noexcept { return accepted.load(); }
    /** Requests read so far, by path. */
    int requestsFor(const std::string& path) const;

private:
    void serve();
    void handle(int connection);

    const std::map<std::string, Route> routes;
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::atomic<int> accepted{0};
    mutable std::mutex requestsLock;
    std::map<std::string, int> requests;
    std::vector<int> heldConnections;
    std::thread thread;
};
