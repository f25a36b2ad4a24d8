/*
 * Serves fixed HTTP answers on a loopback port chosen by the system, from one background thread.
 * The constructor binds the socket and then starts that thread. serve polls the listening socket
 * and handles each connection to the end before accepting the next, so requests are answered one
 * at a time. Request counts are shared with the test thread under a mutex and the accepted count
 * is atomic, while held connections are touched only by the server thread until the destructor has
 * joined it.
 */
#include "LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

LocalHttpServer::LocalHttpServer(std::map<std::string, Route> routesToServe)
    : routes(std::move(routesToServe))
{
    listener = socket(AF_INET, SOCK_STREAM, 0);

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, and getsockname reads back the one it chose.
    address.sin_port = 0;
    socklen_t length = sizeof(address);

    // Any failing step throws, and then no thread is started.
    if (listener < 0 ||
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(listener, 32) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");

    port = ntohs(address.sin_port);
    // Started last, so serve sees the final listener and port.
    thread = std::thread([this] { serve(); });
}

LocalHttpServer::~LocalHttpServer()
{
    // serve checks the flag between 20 ms polls, so the join waits about that long, plus the time
    // for any connection still being read.
    stopping = true;
    thread.join();

    // Connections for routes that never answer stay open until here, so their clients wait for the
    // server's whole lifetime.
    for (const auto connection : heldConnections)
        close(connection);

    close(listener);
}

juce::URL LocalHttpServer::urlFor(const std::string& path) const
{
    return juce::URL("http://127.0.0.1:" + juce::String(port) + juce::String(path));
}

int LocalHttpServer::requestsFor(const std::string& path) const
{
    // The server thread adds to the counts while tests read them. A path never requested gives 0.
    const std::lock_guard<std::mutex> lock(requestsLock);
    const auto found = requests.find(path);
    return found != requests.end() ? found->second : 0;
}

void LocalHttpServer::serve()
{
    while (!stopping)
    {
        pollfd waiting{listener, POLLIN, 0};

        // A short poll instead of a blocking accept, so a stop request is noticed within 20 ms.
        if (poll(&waiting, 1, 20) <= 0)
            continue;

        const auto connection = accept(listener, nullptr, nullptr);

        if (connection < 0)
            continue;

        ++accepted;
        handle(connection);
    }
}

void LocalHttpServer::handle(int connection)
{
    std::string request;
    char buffer[1024];

    // Reads until the blank line that ends the headers; a request body is never read. Two seconds
    // of silence, a closed peer or an error stops the reading with whatever has arrived.
    while (request.find("\r\n\r\n") == std::string::npos)
    {
        pollfd readable{connection, POLLIN, 0};

        if (poll(&readable, 1, 2000) <= 0)
            break;

        const auto received = recv(connection, buffer, sizeof(buffer), 0);

        if (received <= 0)
            break;

        request.append(buffer, static_cast<size_t>(received));
    }

    // "GET /path HTTP/1.1"
    const auto pathStart = request.find(' ') + 1;
    // The path is the text between the first and second spaces of the request line, including any
    // query string.
    const auto path = request.substr(pathStart, request.find(' ', pathStart) - pathStart);

    {
        const std::lock_guard<std::mutex> lock(requestsLock);
        ++requests[path];
    }

    const auto found = routes.find(path);
    // Unknown paths get a 404 with an empty body.
    const Route route = found != routes.end() ? found->second : Route{404, "Not Found", true};

    if (!route.answers)
    {
        // Kept open with no answer; only the destructor closes it.
        heldConnections.push_back(connection);
        return;
    }

    // Every status uses the same reason word. Content-Length and Connection: close tell the client
    // where the body ends.
    const auto response = "HTTP/1.1 " + std::to_string(route.status) +
                          " Answer\r\nContent-Type: text/xml\r\nContent-Length: " +
                          std::to_string(route.body.size()) + "\r\nConnection: close\r\n\r\n" +
                          route.body;
    // MSG_NOSIGNAL stops a client that has already gone from raising SIGPIPE. Shutting down the
    // write side before closing marks the end of the stream after the body.
    send(connection, response.data(), response.size(), MSG_NOSIGNAL);
    shutdown(connection, SHUT_WR);
    close(connection);
}
