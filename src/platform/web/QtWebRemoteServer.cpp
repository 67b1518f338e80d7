#include "platform/web/QtWebRemoteServer.h"

#include <QAbstractHttpServer>
#include <QFile>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>
#include <optional>

namespace {

bool isLoopback(const QHostAddress& address)
{
    return address.isLoopback() || (address.protocol() == QAbstractSocket::IPv6Protocol &&
                                    QHostAddress(address.toIPv4Address()).isLoopback());
}

std::optional<std::uint32_t> ipv4(const QHostAddress& address)
{
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    return ok ? std::optional<std::uint32_t>(v4) : std::nullopt;
}

} // namespace

// Takes a TCP connection only from an allowed sender and while there is room, so that neither a
// stranger nor a flood of connections reaches the HTTP parser.
class ConnectionGate : public QTcpServer {
public:
    ConnectionGate(OscSenderFilter filter, bool allowNetwork, QObject* parent)
        : QTcpServer(parent), filter_(std::move(filter)), allowNetwork_(allowNetwork)
    {
    }

    std::size_t takeRefused() { return std::exchange(refused_, 0); }

protected:
    void incomingConnection(qintptr handle) override
    {
        auto* socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(handle)) {
            delete socket;
            return;
        }
        const QHostAddress peer = socket->peerAddress();
        const auto v4 = ipv4(peer);
        const bool allowed = isLoopback(peer) || (allowNetwork_ && v4 && filter_.allows(*v4));
        const QString key = peer.toString();
        if (!allowed || open_ >= QtWebRemoteServer::kMostConnections ||
            perPeer_[key] >= QtWebRemoteServer::kMostPerPeer) {
            ++refused_;
            socket->abort();
            socket->deleteLater();
            return;
        }
        ++open_;
        ++perPeer_[key];
        // The socket lives on inside a WebSocket after an upgrade; it is counted until it goes.
        connect(socket, &QObject::destroyed, this, [this, key] {
            --open_;
            if (--perPeer_[key] <= 0)
                perPeer_.erase(key);
        });
        // A connection that closes is let go at once rather than waiting for its server.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        addPendingConnection(socket);
    }

private:
    OscSenderFilter filter_;
    bool allowNetwork_;
    int open_ = 0;
    std::map<QString, int> perPeer_;
    std::size_t refused_ = 0;
};

// The page's own files and nothing else.
class PageServer : public QAbstractHttpServer {
public:
    explicit PageServer(QString folder) : folder_(std::move(folder)) {}

    std::size_t takeRefused() { return std::exchange(refused_, 0); }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override
    {
        const QString path = request.url().path();
        // A WebSocket at /ws is taken over by the WebSocket server once this returns true without
        // an answer; an upgrade anywhere else is not found.
        if (request.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0 &&
            path == QLatin1String("/ws"))
            return true;
        const QString name = path == QLatin1String("/") ? QStringLiteral("index.html") : path.mid(1);
        const QByteArray type = contentType(name);
        QHttpServerResponder responder = makeResponder(request, socket);
        if (request.method() != QHttpServerRequest::Method::Get || type.isEmpty()) {
            notFound(responder);
            return true;
        }
        QFile file(folder_ + QLatin1Char('/') + name);
        if (!file.open(QIODevice::ReadOnly)) {
            notFound(responder);
            return true;
        }
        responder.write(file.readAll(),
                        {{"Content-Type", type},
                         {"Cache-Control", "no-store"},
                         {"X-Content-Type-Options", "nosniff"},
                         {"Referrer-Policy", "no-referrer"},
                         {"Content-Security-Policy", "default-src 'self'; connect-src 'self' ws: wss:; "
                                                     "img-src 'self' data:; frame-ancestors 'none'"}});
        return true;
    }

    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override
    {
        QHttpServerResponder responder = makeResponder(request, socket);
        notFound(responder);
    }

private:
    // Only the three files of the page have a type; every other name is not found.
    static QByteArray contentType(const QString& name)
    {
        if (name == QLatin1String("index.html"))
            return "text/html; charset=utf-8";
        if (name == QLatin1String("style.css"))
            return "text/css; charset=utf-8";
        if (name == QLatin1String("app.js"))
            return "text/javascript; charset=utf-8";
        return {};
    }

    void notFound(QHttpServerResponder& responder)
    {
        ++refused_;
        responder.write(QByteArray("Not found\n"), {{"Content-Type", "text/plain; charset=utf-8"}},
                        QHttpServerResponder::StatusCode::NotFound);
    }

    QString folder_;
    std::size_t refused_ = 0;
};

QtWebRemoteServer::QtWebRemoteServer(const QString& pageFolder, QObject* parent)
    : QObject(parent), pageFolder_(pageFolder)
{
}

QtWebRemoteServer::~QtWebRemoteServer()
{
    stop();
}

bool QtWebRemoteServer::start(std::uint16_t port, bool allowNetwork, const QString& allowedSenders,
                              QString& error)
{
    stop();
    auto filter = OscSenderFilter::parse(allowedSenders, error);
    if (!filter)
        return false;
    auto http = std::make_unique<PageServer>(pageFolder_);
    auto* gate = new ConnectionGate(std::move(*filter), allowNetwork, http.get());
    if (!gate->listen(allowNetwork ? QHostAddress::AnyIPv4 : QHostAddress::LocalHost, port)) {
        error =
            QStringLiteral("The web remote cannot listen on port %1: %2").arg(port).arg(gate->errorString());
        return false;
    }
    http->bind(gate);
    connect(http.get(), &QAbstractHttpServer::newWebSocketConnection, this,
            &QtWebRemoteServer::takeWebSockets);
    http_ = std::move(http);
    gate_ = gate;
    allowNetwork_ = allowNetwork;
    return true;
}

void QtWebRemoteServer::stop()
{
    const auto sockets = std::exchange(sockets_, {});
    admitted_.clear();
    for (const auto& [id, socket] : sockets) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
        if (handlers_.closed)
            handlers_.closed(id);
    }
    gate_ = nullptr;
    http_.reset();
}

bool QtWebRemoteServer::running() const
{
    return gate_ && gate_->isListening();
}

std::uint16_t QtWebRemoteServer::port() const
{
    return running() ? gate_->serverPort() : 0;
}

QString QtWebRemoteServer::pageUrl() const
{
    if (!running())
        return {};
    QString host = QStringLiteral("127.0.0.1");
    if (allowNetwork_) {
        for (const QHostAddress& address : QNetworkInterface::allAddresses())
            if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback()) {
                host = address.toString();
                break;
            }
    }
    return QStringLiteral("http://%1:%2/").arg(host).arg(port());
}

std::size_t QtWebRemoteServer::takeRefused()
{
    std::size_t n = std::exchange(refusedSockets_, 0);
    if (http_)
        n += http_->takeRefused();
    if (gate_)
        n += gate_->takeRefused();
    return n;
}

// A page of this console comes from an address typed or scanned as digits (or "localhost"), on
// this server's port. Browsers send the page's origin with every WebSocket; one from any other
// site (or a name that could be rebound to this computer) is refused, so that a web page elsewhere
// cannot steer the stage through a browser on the show's network. Programs that send no origin
// are not browsers and are judged by their address alone.
bool QtWebRemoteServer::originAllowed(const QString& origin) const
{
    if (origin.isEmpty())
        return true;
    const QUrl url(origin);
    if (url.scheme() != QLatin1String("http") || url.port(80) != int(port()))
        return false;
    const QString host = url.host();
    return host == QLatin1String("localhost") || !QHostAddress(host).isNull();
}

void QtWebRemoteServer::takeWebSockets()
{
    while (http_ && http_->hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> owned = http_->nextPendingWebSocketConnection();
        if (!owned)
            continue;
        QWebSocket* socket = owned.release();
        socket->setParent(this);
        if (socket->requestUrl().path() != QLatin1String("/ws") || !originAllowed(socket->origin())) {
            ++refusedSockets_;
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setMaxAllowedIncomingMessageSize(quint64(kLargestMessage));
        socket->setMaxAllowedIncomingFrameSize(quint64(kLargestMessage));
        const int id = nextId_++;
        sockets_[id] = socket;
        connect(socket, &QWebSocket::textMessageReceived, this, [this, id](const QString& text) {
            if (handlers_.message)
                handlers_.message(id, text.toUtf8());
        });
        connect(socket, &QWebSocket::binaryMessageReceived, this, [this, id](const QByteArray& bytes) {
            if (handlers_.message)
                handlers_.message(id, bytes);
        });
        connect(socket, &QWebSocket::disconnected, this, [this, id] {
            const auto found = sockets_.find(id);
            if (found == sockets_.end())
                return;
            found->second->deleteLater();
            sockets_.erase(found);
            admitted_.erase(id);
            if (handlers_.closed)
                handlers_.closed(id);
        });
        if (handlers_.opened)
            handlers_.opened(id, socket->peerAddress().toString());
    }
}

void QtWebRemoteServer::send(int id, const QByteArray& message)
{
    const auto found = sockets_.find(id);
    if (found != sockets_.end())
        found->second->sendTextMessage(QString::fromUtf8(message));
}

void QtWebRemoteServer::close(int id)
{
    const auto found = sockets_.find(id);
    if (found == sockets_.end())
        return;
    QWebSocket* socket = found->second;
    sockets_.erase(found);
    admitted_.erase(id);
    socket->disconnect(this);
    // The messages sent before go out first; a device that does not answer the close is cut off.
    connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(kCloseWaitMs, socket, &QWebSocket::abort);
    socket->close(QWebSocketProtocol::CloseCodePolicyViolated);
    if (handlers_.closed)
        handlers_.closed(id);
}

void QtWebRemoteServer::setAdmitted(int id, bool admitted)
{
    if (admitted && sockets_.count(id))
        admitted_.insert(id);
    else
        admitted_.erase(id);
}
