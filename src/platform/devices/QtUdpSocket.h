#pragma once

#include "platform/UdpSocket.h"

#include <QUdpSocket>

// UdpSocket on QUdpSocket. Arrival is signalled through the event loop.
class QtUdpSocket : public UdpSocket {
public:
    QtUdpSocket();

    bool bind(const QString& address, std::uint16_t port) override;
    void close() override;
    bool isBound() const override;
    bool send(const QByteArray& data, const QString& address, std::uint16_t port) override;
    std::optional<Datagram> receive() override;
    QString localAddressFor(const QString& remote) const override;
    void setArrivalHandler(std::function<void()> handler) override;
    QString errorText() const override;
    bool bindToInterface(const QString& interfaceName) override;

private:
    QUdpSocket socket_;
    std::function<void()> arrival_;
    QString error_;
};
