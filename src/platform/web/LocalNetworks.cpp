#include "platform/web/LocalNetworks.h"

#include <QHostAddress>
#include <QNetworkInterface>

#include <array>
#include <string_view>

namespace local_networks {

namespace {

bool within(std::uint32_t address, std::uint32_t network, int prefix)
{
    const std::uint32_t mask = ~std::uint32_t(0) << (32 - prefix);
    return (address & mask) == network;
}

bool isPrivate(std::uint32_t a)
{
    return within(a, 0x0A000000, 8) || within(a, 0xAC100000, 12) || within(a, 0xC0A80000, 16);
}

bool isLinkLocal(std::uint32_t a) { return within(a, 0xA9FE0000, 16); }

// Bridges and tunnels of containers, virtual machines and VPNs: a phone is not on them.
bool isVirtual(const QString& name)
{
    static constexpr std::array<std::string_view, 10> kPrefixes{"docker", "br-",  "veth", "virbr", "vmnet",
                                                                "vboxnet", "lxc", "lxd",  "tun",   "tap"};
    for (const std::string_view prefix : kPrefixes)
        if (name.startsWith(QLatin1String(prefix.data(), qsizetype(prefix.size()))))
            return true;
    return false;
}

} // namespace

std::vector<OwnAddress> ownAddresses()
{
    std::vector<OwnAddress> own;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            bool v4 = false;
            const std::uint32_t address = entry.ip().toIPv4Address(&v4);
            if (!v4 || entry.ip().isLoopback())
                continue;
            const std::uint32_t mask = entry.netmask().toIPv4Address();
            own.push_back({address, mask, interface.name()});
        }
    }
    return own;
}

bool onOwnNetwork(std::uint32_t peer, const std::vector<OwnAddress>& own)
{
    for (const OwnAddress& a : own)
        if (a.mask != 0 && (peer & a.mask) == (a.address & a.mask))
            return true;
    return false;
}

std::optional<std::uint32_t> addressForPhones(const std::vector<OwnAddress>& own)
{
    const auto first = [&own](auto&& wanted) -> std::optional<std::uint32_t> {
        for (const OwnAddress& a : own)
            if (wanted(a))
                return a.address;
        return std::nullopt;
    };
    if (auto best = first([](const OwnAddress& a) { return isPrivate(a.address) && !isVirtual(a.interfaceName); }))
        return best;
    if (auto next = first([](const OwnAddress& a) { return !isLinkLocal(a.address) && !isVirtual(a.interfaceName); }))
        return next;
    return first([](const OwnAddress& a) { return !isLinkLocal(a.address); });
}

QString text(std::uint32_t address) { return QHostAddress(address).toString(); }

} // namespace local_networks
