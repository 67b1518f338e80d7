#pragma once

#include "platform/OscSenderFilter.h"
#include "platform/WebRemoteServer.h"

#include <QObject>
#include <QString>
#include <map>
#include <memory>
#include <set>

class QWebSocket;
class PageServer;
class ConnectionGate;

// The web remote's server on Qt HttpServer and Qt WebSockets, on the thread that owns it (the
// window thread): its sockets are served by that thread's event loop like any other, and what a
// device says reaches the console without a queue between threads. The work per message is small
// and bounded by the rate limits, so the windows are not held up.
//
// Bounds: at most kMostConnections sockets at once (pages loading and devices connected), of
// which at most kMostPerPeer from one address; a WebSocket message larger than
// kLargestMessage closes that socket (the console reads none over 4 KB anyway).
class QtWebRemoteServer : public QObject, public WebRemoteServer {
    Q_OBJECT
public:
    static constexpr int kMostConnections = 32;
    static constexpr int kMostPerPeer = 12;
    static constexpr qint64 kLargestMessage = 64 * 1024;
    static constexpr int kCloseWaitMs = 2000;

    explicit QtWebRemoteServer(const QString& pageFolder, QObject* parent = nullptr);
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

private:
    void takeWebSockets();
    bool originAllowed(const QString& origin) const;

    QString pageFolder_;
    Handlers handlers_;
    std::unique_ptr<PageServer> http_;
    ConnectionGate* gate_ = nullptr; // owned by http_
    std::map<int, QWebSocket*> sockets_;
    std::set<int> admitted_;
    bool allowNetwork_ = false;
    int nextId_ = 1;
    std::size_t refusedSockets_ = 0;
};
