#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// Which senders an OSC server on the network answers: the loopback addresses always, and the IPv4
// addresses and subnets the operator allowed ("192.168.1.20, 10.0.0.0/24"). Plain data, so that the
// server's thread can ask it for every datagram without a lock once it is built.
class OscSenderFilter {
public:
    // The list, separated by commas or blanks. An empty list allows only loopback. None with
    // `error` set when an entry is not an address or subnet; a subnet written with host bits
    // ("10.0.0.5/24") means its whole subnet.
    static std::optional<OscSenderFilter> parse(const QString& text, QString& error);

    // An IPv4 address, host byte order.
    bool allows(std::uint32_t address) const;
    // An IPv4 address as text; false for anything that is not one.
    bool allows(const QString& address) const;

    // "a.b.c.d" with each part 0..255 in decimal, host byte order.
    static std::optional<std::uint32_t> parseAddress(QStringView text);

private:
    struct Subnet {
        std::uint32_t network;
        std::uint32_t mask;
    };
    std::vector<Subnet> subnets_;
};
