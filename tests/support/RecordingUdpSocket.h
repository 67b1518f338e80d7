#pragma once

#include "platform/UdpSocket.h"

#include <QList>

// A UdpSocket that keeps what is sent instead of sending it; binding to a named interface works
// only for the names in `interfaces`.
class RecordingUdpSocket : public UdpSocket {
public:
    struct Sent {
        QByteArray data;
        QString address;
        std::uint16_t port = 0;
    };

    bool bind(const QString&, std::uint16_t) override { return bound = true; }
    void close() override { bound = false; }
    bool isBound() const override { return bound; }
    bool send(const QByteArray& data, const QString& address, std::uint16_t port) override
    {
        if (failing)
            return false;
        sent.append(Sent{data, address, port});
        return true;
    }
    std::optional<Datagram> receive() override { return std::nullopt; }
    void setArrivalHandler(std::function<void()>) override {}
    QString errorText() const override { return error; }
    bool bindToInterface(const QString& name) override
    {
        if (name.isEmpty() || interfaces.contains(name))
            return bound = true;
        error = QStringLiteral("there is no network interface named ") + name;
        return false;
    }

    QList<Sent> sent;
    QStringList interfaces;
    QString error = QStringLiteral("Network unreachable");
    bool bound = false;
    bool failing = false;
};
