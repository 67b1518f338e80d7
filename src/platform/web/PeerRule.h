#pragma once

#include "platform/web/LocalNetworks.h"

#include <QString>
#include <cstdint>
#include <vector>

class OscSenderFilter;

// Which devices the web remote serves. This computer always. With other devices allowed: the
// senders the operator listed, or, with none listed, every device on one of this computer's own
// networks, for which pairing with the code is the guard.
namespace peer_rule {

enum class Verdict {
    Served,
    NotListed,        // a list is given and the device is not on it
    NotOnOwnNetwork,  // no list, and the device is on none of this computer's networks
    OnlyThisComputer, // other devices are not allowed
};

struct Rule {
    bool allowNetwork = false;
    const OscSenderFilter* listed = nullptr; // null or empty: no list
    bool hasList = false;
    std::vector<local_networks::OwnAddress> own;
};

// `peer` as an IPv4 address (host byte order); `loopback` when it is this computer's own loopback.
Verdict judge(const Rule& rule, bool loopback, bool ipv4, std::uint32_t peer);

// What the refused device's browser shows: why, and what the operator can do.
QString explanation(Verdict verdict, const QString& peerAddress);

} // namespace peer_rule
