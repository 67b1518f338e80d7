#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

// One UDP socket: bind to a local address and port, send datagrams, receive the ones that arrive.
// Addresses are numeric IPv4 texts ("0.0.0.0", "2.255.255.255").
class UdpSocket {
public:
    struct Datagram {
        QByteArray data;
        QString senderAddress;
        std::uint16_t senderPort = 0;
    };

    virtual ~UdpSocket() = default;
    // True when bound; errorText() tells why not.
    virtual bool bind(const QString& address, std::uint16_t port) = 0;
    virtual void close() = 0;
    virtual bool isBound() const = 0;
    // True when the whole datagram was handed to the network.
    virtual bool send(const QByteArray& data, const QString& address, std::uint16_t port) = 0;
    // The next datagram that arrived, if any.
    virtual std::optional<Datagram> receive() = 0;
    // This machine's IPv4 address on the network that reaches `remote` (an IPv4 text): the bound
    // address when bound to one, else the address of the interface whose subnet holds `remote`,
    // else the one the system would send from. "0.0.0.0" only when no address reaches it.
    virtual QString localAddressFor(const QString& remote) const = 0;
    // Called (on the owner's thread) whenever datagrams have arrived.
    virtual void setArrivalHandler(std::function<void()> handler) = 0;
    virtual QString errorText() const = 0;
    // Binds to an ephemeral port on the named network interface's IPv4 address and sends multicast
    // out of that interface; an empty name binds to every address and leaves the route to the
    // system. False (errorText() tells why) when the interface is not there, not up or has no
    // IPv4 address.
    virtual bool bindToInterface(const QString& interfaceName)
    {
        return interfaceName.isEmpty() && bind(QStringLiteral("0.0.0.0"), 0);
    }
};
