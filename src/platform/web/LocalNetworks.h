#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// This computer's own IPv4 networks, as the web remote judges devices by them and names the
// address a phone should open.
namespace local_networks {

struct OwnAddress {
    std::uint32_t address = 0; // host byte order
    std::uint32_t mask = 0;
    QString interfaceName;
};

// The IPv4 addresses of interfaces that are up and running, loopback left out.
std::vector<OwnAddress> ownAddresses();

// Whether `peer` is on one of the networks of `own`.
bool onOwnNetwork(std::uint32_t peer, const std::vector<OwnAddress>& own);

// The address a phone on the venue's network can reach: a private address (10/8, 172.16/12,
// 192.168/16) of an interface that is not a container's, a virtual machine's or a tunnel's
// bridge before any other, then any that is not link-local; none when there is nothing but those.
std::optional<std::uint32_t> addressForPhones(const std::vector<OwnAddress>& own);

QString text(std::uint32_t address);

} // namespace local_networks
