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
// The list is bounded, and a newcomer never pushes anyone off it: a subscription lasts kExpiryMs
// after it was last renewed (by subscribing again or by any message from the client), one address
// holds at most kMostPerAddress of the kMostClients places, and a newcomer finding no free place is
// refused. So a sender that makes up new ports cannot take the operator's tablet's place, and a
// client that went away without unsubscribing frees its place by itself.
class OscSubscriptions {
public:
    static constexpr std::size_t kMostClients = 8;
    static constexpr std::size_t kMostPerAddress = 4;
    static constexpr std::int64_t kExpiryMs = 5 * 60 * 1000;

    struct Client {
        QString host;
        std::uint16_t replyPort = 0;  // where feedback goes
        std::uint16_t sourcePort = 0; // where its last subscription came from
        std::int64_t renewedMs = 0;   // when it was last heard from
        // What it was last sent, by feedback item; none where it has not been sent yet.
        std::vector<std::optional<OscArgument>> sent;
        std::size_t cursor = 0; // where the next round of indexed items starts
    };

    enum class Outcome { Added, Renewed, AddressFull, ListFull };
    // Adds or renews the client (a renewal starts its feedback over).
    Outcome subscribe(const QString& host, std::uint16_t replyPort, std::uint16_t sourcePort,
                      std::int64_t nowMs);
    // Removes the client of that host listening on `port`, or, with no port, the one whose reply
    // or source port is `senderPort`. False when there was none.
    bool unsubscribe(const QString& host, std::optional<std::uint16_t> port, std::uint16_t senderPort);
    // A message from a client renews its subscription.
    void heardFrom(const QString& host, std::uint16_t senderPort, std::int64_t nowMs);
    // Removes and returns the clients not renewed for longer than kExpiryMs.
    std::vector<Client> expire(std::int64_t nowMs);
    void clear() { clients_.clear(); }

    // The client a message from this address came from, if it subscribed.
    Client* clientAt(const QString& host, std::uint16_t senderPort);

    // Oldest subscription first.
    std::vector<Client>& clients() { return clients_; }
    const std::vector<Client>& clients() const { return clients_; }

private:
    std::vector<Client> clients_;
};
