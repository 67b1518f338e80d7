#pragma once

#include "platform/OscSenderFilter.h"
#include "platform/web/PeerRule.h"
#include "platform/WebRemoteServer.h"
#include "platform/web/ConnectionBook.h"
#include "platform/web/InputAllowance.h"
#include "platform/web/WebServerLimits.h"

#include <QObject>
#include <QString>
#include <map>
#include <memory>

class QTcpServer;
class QTcpSocket;
class QTimer;
class QWebSocket;
class QWebSocketServer;
class PageFiles;

// The web remote's server on the thread that owns it (the window thread): a small HTTP reader of
// its own for the page's four files, and Qt WebSockets for the devices. What a device says
// reaches the console without a queue between threads; the bounds below keep the work and the
// memory per peer small, so the windows are not held up.
//
// Bounds: at most kMostConnections TCP connections at once, counted from accept until the socket
// object is gone whatever way it ends, at most kMostPerPeer of them from one address; a request
// head of at most kLongestHead bytes, GET only, no body, one answer and then the connection
// closes; a WebSocket message or frame of at most kLargestMessage; at most kMostUnsent bytes
// waiting for a peer that does not read; the input allowance and time limits of WebServerLimits.
//
// Worst case of memory with every place held, per connection: a page request holds its read
// buffer (8 KB), a copy to parse (8 KB) and one answer (under 16 KB); a WebSocket its read buffer
// (64 KB), a frame (64 KB), the message being put together (128 KB as UTF-16 text), its copy
// handed on (64 KB), and what waits to be sent (256 KB, plus at most one read's worth of pongs or
// one message past it, at most 140 KB: the first state with the plan's picture): about 720 KB, so
// 32 x 720 KB = 23 MB, and Qt's objects for the sockets add under 1 MB. What the system buffers for the sockets is not the console's memory.
class QtWebRemoteServer : public QObject, public WebRemoteServer {
    Q_OBJECT
public:
    static constexpr int kMostConnections = 32;
    static constexpr int kMostPerPeer = 12;
    static constexpr qint64 kLongestHead = 8 * 1024;
    static constexpr qint64 kLargestMessage = 64 * 1024;
    static constexpr qint64 kMostUnsent = 256 * 1024;

    explicit QtWebRemoteServer(const QString& pageFolder, WebServerLimits limits = {},
                               QObject* parent = nullptr);
    ~QtWebRemoteServer() override;

    bool start(std::uint16_t port, bool allowNetwork, const QString& allowedSenders, QString& error) override;
    void stop() override;
    bool running() const override;
    std::uint16_t port() const override;
    QString pageUrl() const override;
    void send(int id, const QByteArray& message) override;
    void close(int id) override;
    void setAdmitted(int id, bool admitted) override;
    void setHandlers(Handlers handlers) override { handlers_ = std::move(handlers); }
    std::size_t takeRefused() override;

    // TCP connections that hold a place now (pages loading, WebSockets, sockets being closed).
    int openConnections() const { return book_.count(); }

private:
    struct Connection {
        QTcpSocket* tcp = nullptr; // owns the timer and, once upgraded, the WebSocket
        QTimer* deadline = nullptr;
        QWebSocket* web = nullptr;
        InputAllowance allowance;
        qint64 seen = 0;         // bytes of the request head looked at so far
        bool answered = false;   // or handed over: nothing more is read as a request
        bool handedOver = false; // to the WebSocket server, for the handshake
        bool opened = false;     // the console has heard of it and not yet of its end
        QString refusal;         // a device the console does not take: why, for its browser
    };

    void accept(qintptr handle);
    peer_rule::Verdict judge(const QTcpSocket& tcp);
    void readRequest(int id);
    void answer(Connection& connection, const QByteArray& bytes);
    void handOver(int id, Connection& connection);
    void writeFrame(QTcpSocket& tcp, const QByteArray& frame);
    void watchInput(int id);
    void takeWebSockets();
    void ended(int id);
    void released(int id);
    void endNow(int id);
    Connection* find(int id);

    QString pageFolder_;
    WebServerLimits limits_;
    Handlers handlers_;
    std::unique_ptr<PageFiles> files_;
    std::unique_ptr<QTcpServer> listener_;
    std::unique_ptr<QWebSocketServer> upgrader_;
    std::unique_ptr<OscSenderFilter> senders_;
    bool sendersListed_ = false;
    // This computer's networks, looked up again when older than a few seconds (a laptop moves
    // from one Wi-Fi to another) but not for every connection of a flood.
    std::vector<local_networks::OwnAddress> ownNetworks_;
    std::int64_t ownNetworksAtMs_ = -1;
    ConnectionBook book_{kMostConnections, kMostPerPeer};
    std::map<int, Connection> connections_;
    bool allowNetwork_ = false;
    int nextId_ = 1;
    std::size_t refused_ = 0;
};
