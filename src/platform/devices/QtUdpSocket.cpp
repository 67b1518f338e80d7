#include "platform/devices/QtUdpSocket.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QNetworkInterface>

QtUdpSocket::QtUdpSocket()
{
    QObject::connect(&socket_, &QUdpSocket::readyRead, [this] {
        if (arrival_)
            arrival_();
    });
}

bool QtUdpSocket::bind(const QString& address, std::uint16_t port)
{
    close();
    const QHostAddress host(address);
    if (host.isNull()) {
        error_ = QStringLiteral("not a numeric address: ") + address;
        return false;
    }
    if (!socket_.bind(host, port)) {
        error_ = socket_.errorString();
        return false;
    }
    error_.clear();
    return true;
}

void QtUdpSocket::close()
{
    if (socket_.state() != QAbstractSocket::UnconnectedState)
        socket_.close();
}

bool QtUdpSocket::isBound() const { return socket_.state() == QAbstractSocket::BoundState; }

bool QtUdpSocket::send(const QByteArray& data, const QString& address, std::uint16_t port)
{
    const QHostAddress host(address);
    if (host.isNull()) {
        error_ = QStringLiteral("not a numeric address: ") + address;
        return false;
    }
    if (socket_.writeDatagram(data, host, port) != data.size()) {
        error_ = socket_.errorString();
        return false;
    }
    return true;
}

std::optional<UdpSocket::Datagram> QtUdpSocket::receive()
{
    if (!socket_.hasPendingDatagrams())
        return std::nullopt;
    const QNetworkDatagram datagram = socket_.receiveDatagram();
    if (!datagram.isValid())
        return std::nullopt;
    // An IPv4 sender on a dual-stack socket reads as ::ffff:a.b.c.d; give it in its plain form.
    bool isV4 = false;
    const quint32 v4 = datagram.senderAddress().toIPv4Address(&isV4);
    const QString sender = isV4 ? QHostAddress(v4).toString() : datagram.senderAddress().toString();
    return Datagram{datagram.data(), sender, std::uint16_t(datagram.senderPort())};
}

QString QtUdpSocket::localAddressFor(const QString& remote) const
{
    const QHostAddress bound = socket_.localAddress();
    if (bound.protocol() == QAbstractSocket::IPv4Protocol && bound != QHostAddress(QHostAddress::AnyIPv4))
        return bound.toString();
    const QHostAddress peer(remote);
    if (peer.protocol() != QAbstractSocket::IPv4Protocol)
        return QStringLiteral("0.0.0.0");
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        if (!interface.flags().testFlag(QNetworkInterface::IsUp))
            continue;
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol &&
                peer.isInSubnet(entry.ip(), entry.prefixLength()))
                return entry.ip().toString();
        }
    }
    // A peer behind a router: the address the system sends from. Connecting a UDP socket sends
    // nothing; it only picks the route.
    QUdpSocket probe;
    probe.connectToHost(peer, 6454);
    if (probe.state() == QAbstractSocket::ConnectedState || probe.waitForConnected(100)) {
        const QHostAddress local = probe.localAddress();
        if (local.protocol() == QAbstractSocket::IPv4Protocol)
            return local.toString();
    }
    return QStringLiteral("0.0.0.0");
}

void QtUdpSocket::setArrivalHandler(std::function<void()> handler) { arrival_ = std::move(handler); }

QString QtUdpSocket::errorText() const { return error_; }

bool QtUdpSocket::bindToInterface(const QString& interfaceName)
{
    if (interfaceName.isEmpty())
        return bind(QStringLiteral("0.0.0.0"), 0);
    close();
    const QNetworkInterface device = QNetworkInterface::interfaceFromName(interfaceName);
    if (!device.isValid()) {
        error_ = QStringLiteral("there is no network interface named ") + interfaceName;
        return false;
    }
    if (!device.flags().testFlag(QNetworkInterface::IsUp)) {
        error_ = QStringLiteral("the network interface %1 is not up").arg(interfaceName);
        return false;
    }
    for (const QNetworkAddressEntry& entry : device.addressEntries()) {
        if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        if (!bind(entry.ip().toString(), 0))
            return false;
        socket_.setMulticastInterface(device);
        return true;
    }
    error_ = QStringLiteral("the network interface %1 has no IPv4 address").arg(interfaceName);
    return false;
}
