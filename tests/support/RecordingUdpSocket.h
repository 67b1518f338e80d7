#pragma once

#include "platform/UdpSocket.h"

#include <QList>
#include <deque>

// A UdpSocket that keeps what is sent instead of sending it; binding to a named interface works
// only for the names in `interfaces`. Arrivals are what the test queues, announced only when the
// test calls arrive(), as the event loop would after datagrams came in.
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
    std::optional<Datagram> receive() override
    {
        if (incoming.empty())
            return std::nullopt;
        Datagram next = incoming.front();
        incoming.pop_front();
        return next;
    }
    QString localAddressFor(const QString&) const override { return localAddress; }
    void setArrivalHandler(std::function<void()> handler) override { arrival = std::move(handler); }
    QString errorText() const override { return error; }
    bool bindToInterface(const QString& name) override
    {
        if (name.isEmpty() || interfaces.contains(name))
            return bound = true;
        error = QStringLiteral("there is no network interface named ") + name;
        return false;
    }

    void queue(const QByteArray& data, const QString& sender = QStringLiteral("10.0.0.9"),
               std::uint16_t port = 6454)
    {
        incoming.push_back({data, sender, port});
    }
    void arrive()
    {
        if (arrival)
            arrival();
    }

    QList<Sent> sent;
    std::deque<Datagram> incoming;
    std::function<void()> arrival;
    QString localAddress = QStringLiteral("10.0.0.2");
    QStringList interfaces;
    QString error = QStringLiteral("Network unreachable");
    bool bound = false;
    bool failing = false;
};
