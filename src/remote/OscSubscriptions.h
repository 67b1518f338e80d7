#pragma once

#include "platform/OscMessage.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The clients that asked for the console's state, each with what it was last sent.
//
// A client subscribes from its address and names the port it listens on (many tablet apps send
// from one port and listen on another); subscribing again renews it and sends everything again.
// The list is bounded: a subscription beyond the limit drops the client that subscribed longest
// ago, so that a client that went away without unsubscribing cannot keep a newcomer out.
class OscSubscriptions {
public:
    static constexpr std::size_t kMostClients = 8;

    struct Client {
        QString host;
        std::uint16_t replyPort = 0;  // where feedback goes
        std::uint16_t sourcePort = 0; // where its last subscription came from
        // What it was last sent, by feedback item; none where it has not been sent yet.
        std::vector<std::optional<OscArgument>> sent;
        std::size_t cursor = 0; // where the next round of indexed items starts
    };

    // Adds or renews the client; returns the client it dropped to make room, if any.
    std::optional<Client> subscribe(const QString& host, std::uint16_t replyPort, std::uint16_t sourcePort);
    // Removes the client of that host listening on `port`, or, with no port, the one whose reply
    // or source port is `senderPort`. False when there was none.
    bool unsubscribe(const QString& host, std::optional<std::uint16_t> port, std::uint16_t senderPort);
    void clear() { clients_.clear(); }

    // The client a message from this address came from, if it subscribed.
    Client* clientAt(const QString& host, std::uint16_t senderPort);

    // Oldest subscription first.
    std::vector<Client>& clients() { return clients_; }
    const std::vector<Client>& clients() const { return clients_; }

private:
    std::vector<Client> clients_;
};
