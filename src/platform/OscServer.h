#pragma once

#include "platform/OscMessage.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// An OSC server on one UDP port. Messages arrive on the OSC library's thread; only those from
// allowed senders are kept, in a bounded inbox, and the arrival handler is called on the thread
// that owns the server (the window thread).
class OscServer {
public:
    virtual ~OscServer() = default;

    // Listens on the port: on the loopback address only, or, with `allowNetwork`, on every address
    // but then only to senders in `allowedSenders` (IPv4 addresses or subnets such as
    // "192.168.1.0/24", separated by commas or blanks; loopback is always allowed). False with
    // `error` set when the port cannot be opened or the list is not understood.
    virtual bool start(std::uint16_t port, bool allowNetwork, const QString& allowedSenders, QString& error) = 0;
    virtual void stop() = 0;
    virtual bool running() const = 0;

    // Messages received, oldest first, at most `limit`; `more` tells whether some remain.
    virtual std::vector<OscMessage> takeReceived(std::size_t limit, bool& more) = 0;
    // Datagrams dropped (full inbox, sender not allowed, not OSC) since the last call.
    virtual std::size_t takeDropped() = 0;
    // Sends the message to its host and port from the server's port.
    virtual void send(const OscMessage& message) = 0;
    // Sends the messages, in order; a server may put the messages that follow one another to one
    // host and port together into OSC bundles.
    virtual void sendAll(const std::vector<OscMessage>& messages)
    {
        for (const OscMessage& message : messages)
            send(message);
    }
    // Called on the owner's thread when messages are waiting.
    virtual void setArrivalHandler(std::function<void()> handler) = 0;
};
