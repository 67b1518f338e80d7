#include "platform/web/QtWebRemoteServer.h"

#include "platform/web/LocalNetworks.h"
#include "platform/web/OriginRule.h"
#include "platform/web/PageFiles.h"
#include "platform/web/RequestHead.h"
#include "platform/web/WebSocketFrame.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUtf8StringView>
#include <QWebSocket>
#include <QWebSocketServer>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <functional>
#include <sys/socket.h>
#include <vector>

namespace {

// Frames up to the largest message, with the longest frame header, fit in a socket's buffer.
constexpr qint64 kLongestFrameHeader = 14;

bool isLoopback(const QHostAddress& address)
{
    return address.isLoopback() || (address.protocol() == QAbstractSocket::IPv6Protocol &&
                                    QHostAddress(address.toIPv4Address()).isLoopback());
}

std::int64_t nowMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer c;
        c.start();
        return c;
    }();
    return clock.elapsed();
}

// Hands each accepted socket's descriptor on, so that the server decides before Qt queues it.
class Listener : public QTcpServer {
public:
    explicit Listener(std::function<void(qintptr)> take) : take_(std::move(take)) {}

protected:
    void incomingConnection(qintptr handle) override { take_(handle); }

private:
    std::function<void(qintptr)> take_;
};

// A child of each TCP socket: it goes when the socket object goes, whoever deletes it and
// whatever was disconnected from the socket before, and gives the socket's place back then.
class PlaceHolder : public QObject {
public:
    PlaceHolder(QObject* socket, std::function<void()> gone) : QObject(socket), gone_(std::move(gone)) {}
    ~PlaceHolder() override { gone_(); }

private:
    std::function<void()> gone_;
};

} // namespace

QtWebRemoteServer::QtWebRemoteServer(const QString& pageFolder, WebServerLimits limits, QObject* parent)
    : QObject(parent), pageFolder_(pageFolder), limits_(limits)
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
    auto listener = std::make_unique<Listener>([this](qintptr handle) { accept(handle); });
    if (!listener->listen(allowNetwork ? QHostAddress::AnyIPv4 : QHostAddress::LocalHost, port)) {
        error = QStringLiteral("The web remote cannot listen on port %1: %2")
                    .arg(port)
                    .arg(listener->errorString());
        return false;
    }
    // It listens on nothing: it is handed sockets whose upgrade request has come in full.
    upgrader_ =
        std::make_unique<QWebSocketServer>(QStringLiteral("Lanternworks"), QWebSocketServer::NonSecureMode);
    upgrader_->setMaxPendingConnections(kMostConnections);
    upgrader_->setHandshakeTimeout(limits_.request);
    connect(upgrader_.get(), &QWebSocketServer::newConnection, this, &QtWebRemoteServer::takeWebSockets);
    files_ = std::make_unique<PageFiles>(pageFolder_);
    senders_ = std::make_unique<OscSenderFilter>(std::move(*filter));
    sendersListed_ = !allowedSenders.trimmed().isEmpty();
    ownNetworksAtMs_ = -1;
    listener_ = std::move(listener);
    allowNetwork_ = allowNetwork;
    return true;
}

void QtWebRemoteServer::stop()
{
    std::vector<int> ids;
    for (const auto& [id, connection] : connections_)
        ids.push_back(id);
    for (const int id : ids)
        endNow(id);
    upgrader_.reset();
    listener_.reset();
    files_.reset();
}

bool QtWebRemoteServer::running() const
{
    return listener_ && listener_->isListening();
}

std::uint16_t QtWebRemoteServer::port() const
{
    return running() ? listener_->serverPort() : 0;
}

QString QtWebRemoteServer::pageUrl() const
{
    if (!running())
        return {};
    QString host = QStringLiteral("127.0.0.1");
    if (allowNetwork_)
        if (const auto address = local_networks::addressForPhones(local_networks::ownAddresses()))
            host = local_networks::text(*address);
    return QStringLiteral("http://%1:%2/").arg(host).arg(port());
}

std::size_t QtWebRemoteServer::takeRefused()
{
    return std::exchange(refused_, 0);
}

QtWebRemoteServer::Connection* QtWebRemoteServer::find(int id)
{
    const auto found = connections_.find(id);
    return found == connections_.end() ? nullptr : &found->second;
}

peer_rule::Verdict QtWebRemoteServer::judge(const QTcpSocket& tcp)
{
    const QHostAddress peer = tcp.peerAddress();
    bool v4 = false;
    const quint32 address = peer.toIPv4Address(&v4);
    const bool loopback = isLoopback(peer);
    if (allowNetwork_ && !sendersListed_ && !loopback &&
        (ownNetworksAtMs_ < 0 || nowMs() - ownNetworksAtMs_ > 5000)) {
        ownNetworks_ = local_networks::ownAddresses();
        ownNetworksAtMs_ = nowMs();
    }
    const peer_rule::Rule rule{allowNetwork_, senders_.get(), sendersListed_, ownNetworks_};
    return peer_rule::judge(rule, loopback, v4, address);
}

// A connection is taken only from an allowed sender and while there is a place for it, before
// anything of it is read.
void QtWebRemoteServer::accept(qintptr handle)
{
    auto* tcp = new QTcpSocket(listener_.get());
    if (!tcp->setSocketDescriptor(handle)) {
        delete tcp;
        return;
    }
    // A device on the network that is not taken still has its request read (within the same
    // limits as any other) and is answered with a page that says why, not a dead address.
    const QString address = tcp->peerAddress().toString();
    const peer_rule::Verdict judged = judge(*tcp);
    const bool explain =
        judged == peer_rule::Verdict::NotListed || judged == peer_rule::Verdict::NotOnOwnNetwork;
    const ConnectionBook::Verdict verdict =
        judged == peer_rule::Verdict::Served || explain ? book_.consider(address) : ConnectionBook::Verdict{};
    if (!verdict.take) {
        ++refused_;
        tcp->abort();
        delete tcp;
        return;
    }
    if (verdict.evict) {
        ++refused_;
        endNow(*verdict.evict);
    }
    const int id = nextId_;
    nextId_ = nextId_ == INT_MAX ? 1 : nextId_ + 1;
    book_.add(id, address);
    Connection& connection = connections_[id];
    connection.tcp = tcp;
    connection.allowance = InputAllowance(limits_.notAdmitted);
    if (explain)
        connection.refusal = peer_rule::explanation(judged, address);
    new PlaceHolder(tcp, [this, id] { released(id); });
    tcp->setReadBufferSize(kLongestHead);
    connection.deadline = new QTimer(tcp);
    connection.deadline->setSingleShot(true);
    connect(connection.deadline, &QTimer::timeout, tcp, [this, tcp] {
        ++refused_;
        tcp->abort();
    });
    connection.deadline->start(limits_.request);
    connect(tcp, &QTcpSocket::readyRead, this, [this, id] { readRequest(id); });
    connect(tcp, &QTcpSocket::disconnected, tcp, &QObject::deleteLater);
}

void QtWebRemoteServer::readRequest(int id)
{
    Connection* connection = find(id);
    if (!connection || connection->answered)
        return;
    QTcpSocket* tcp = connection->tcp;
    const qint64 available = tcp->bytesAvailable();
    if (!connection->allowance.take(available - connection->seen, nowMs())) {
        ++refused_;
        tcp->abort();
        return;
    }
    connection->seen = available;
    const RequestHead head = readRequestHead(tcp->peek(kLongestHead), kLongestHead);
    if (head.state == RequestHead::State::Incomplete)
        return;
    if (!connection->refusal.isEmpty()) {
        answer(*connection, PageFiles::refusalAnswer(connection->refusal));
        return;
    }
    const PageFiles::Route route = files_->route(head);
    if (!route.webSocket) {
        answer(*connection, files_->answer(route));
        return;
    }
    if (head.hasOrigin && !origin_rule::allows(head.origin, port(), allowNetwork_,
                                               allowNetwork_ ? origin_rule::ownAddresses() : QStringList())) {
        answer(*connection, PageFiles::errorAnswer(403));
        return;
    }
    handOver(id, *connection);
}

// One answer, then the connection closes: nothing more is read, so requests sent after it wait
// in the system's buffers and nothing is queued for them here.
void QtWebRemoteServer::answer(Connection& connection, const QByteArray& bytes)
{
    QTcpSocket* tcp = connection.tcp;
    if (!bytes.startsWith("HTTP/1.1 200"))
        ++refused_;
    connection.answered = true;
    disconnect(tcp, &QTcpSocket::readyRead, this, nullptr);
    tcp->write(bytes);
    tcp->disconnectFromHost();
    connection.deadline->start(limits_.request);
}

// The upgrade request is left unread for the WebSocket server, which reads it, answers it and
// makes the WebSocket.
void QtWebRemoteServer::handOver(int id, Connection& connection)
{
    QTcpSocket* tcp = connection.tcp;
    connection.answered = true;
    connection.handedOver = true;
    // The WebSocket server answers it when this thread's events are next served; until then the
    // socket is not ended for a newcomer, so that it is not deleted beneath that call.
    book_.protect(id, true);
    disconnect(tcp, &QTcpSocket::readyRead, this, nullptr);
    tcp->setReadBufferSize(kLargestMessage + kLongestFrameHeader);
    upgrader_->handleConnection(tcp);
    // Connected after the hand-over, which emits readyRead again for the head already counted.
    connect(tcp, &QTcpSocket::readyRead, this, [this, id] { watchInput(id); });
}

// Every read of an upgraded socket counts against its allowance, whatever frames it holds, and a
// peer that lets what is sent to it pile up is cut off.
void QtWebRemoteServer::watchInput(int id)
{
    Connection* connection = find(id);
    if (!connection)
        return;
    QTcpSocket* tcp = connection->tcp;
    // Only what came since the last look counts: what waits was counted then (see takeWebSockets).
    const qint64 available = tcp->bytesAvailable();
    const qint64 fresh = std::max<qint64>(0, available - connection->seen);
    connection->seen = available;
    if (!connection->allowance.take(fresh, nowMs()) || tcp->bytesToWrite() > kMostUnsent) {
        ++refused_;
        tcp->abort();
    }
}

void QtWebRemoteServer::takeWebSockets()
{
    while (upgrader_ && upgrader_->hasPendingConnections()) {
        QWebSocket* socket = upgrader_->nextPendingConnection();
        if (!socket)
            continue;
        // The one handed-over connection with this peer's address and port is the one upgraded.
        Connection* connection = nullptr;
        int id = 0;
        for (auto& [key, candidate] : connections_)
            if (candidate.handedOver && !candidate.web && candidate.tcp->peerPort() == socket->peerPort() &&
                candidate.tcp->peerAddress() == socket->peerAddress()) {
                connection = &candidate;
                id = key;
                break;
            }
        // The WebSocket server read the same head; it must agree with what was judged.
        const bool sameAsJudged =
            socket->requestUrl().path() == QLatin1String("/ws") &&
            (socket->origin().isEmpty() ||
             origin_rule::allows(socket->origin().toUtf8(), port(), allowNetwork_,
                                 allowNetwork_ ? origin_rule::ownAddresses() : QStringList()));
        if (!connection || !sameAsJudged) {
            ++refused_;
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Goes with its TCP socket, which is the one whose lifetime holds the place.
        socket->setParent(connection->tcp);
        connection->web = socket;
        connection->deadline->stop();
        book_.protect(id, false);
        // The WebSocket takes what waits on the socket when its own queued call after each read
        // runs; this one, queued after it, notes what it left, so that watchInput counts each byte
        // once. The head it took just now is off already.
        QTcpSocket* tcp = connection->tcp;
        connection->seen = tcp->bytesAvailable();
        connect(
            tcp, &QTcpSocket::readyRead, this,
            [this, id] {
                if (Connection* c = find(id))
                    c->seen = c->tcp->bytesAvailable();
            },
            Qt::QueuedConnection);
        socket->setMaxAllowedIncomingMessageSize(quint64(kLargestMessage));
        socket->setMaxAllowedIncomingFrameSize(quint64(kLargestMessage));
        connect(socket, &QWebSocket::textMessageReceived, this, [this, id](const QString& text) {
            if (handlers_.message)
                handlers_.message(id, text.toUtf8());
        });
        connect(socket, &QWebSocket::binaryMessageReceived, this, [this, id](const QByteArray& bytes) {
            if (handlers_.message)
                handlers_.message(id, bytes);
        });
        connect(socket, &QWebSocket::disconnected, this, [this, id] { ended(id); });
        connection->opened = true;
        if (handlers_.opened)
            handlers_.opened(id, socket->peerAddress().toString());
    }
}

// The console hears once that a WebSocket it heard of has ended.
void QtWebRemoteServer::ended(int id)
{
    Connection* connection = find(id);
    if (!connection || !connection->opened)
        return;
    connection->opened = false;
    if (handlers_.closed)
        handlers_.closed(id);
}

// The socket object is gone: its place is free.
void QtWebRemoteServer::released(int id)
{
    const auto found = connections_.find(id);
    if (found == connections_.end())
        return;
    const bool opened = found->second.opened;
    if (found->second.web)
        found->second.web->disconnect(this);
    connections_.erase(found);
    book_.remove(id);
    if (opened && handlers_.closed)
        handlers_.closed(id);
}

// Ends a connection at once and frees its place before this returns.
void QtWebRemoteServer::endNow(int id)
{
    Connection* connection = find(id);
    if (!connection)
        return;
    QTcpSocket* tcp = connection->tcp;
    tcp->abort(); // a socket that is not connected emits nothing while it is deleted
    delete tcp;
}

void QtWebRemoteServer::send(int id, const QByteArray& message)
{
    Connection* connection = find(id);
    if (!connection || !connection->web || !connection->opened)
        return;
    // A peer that lets what it is sent pile up is cut off, once the console is done with this
    // call (it may be going through its devices).
    QTcpSocket* tcp = connection->tcp;
    if (tcp->bytesToWrite() <= kMostUnsent) {
        // A text frame must hold UTF-8: anything else has its faults replaced, as Qt's own
        // sending would, rather than making the browser drop the connection.
        const bool utf8 = QUtf8StringView(message).isValidUtf8();
        writeFrame(*tcp, web_socket_frame::text(utf8 ? message : QString::fromUtf8(message).toUtf8()));
    }
    if (tcp->bytesToWrite() > kMostUnsent) {
        ++refused_;
        QMetaObject::invokeMethod(tcp, &QTcpSocket::abort, Qt::QueuedConnection);
    }
}

// The frame goes to the system at once when nothing of this socket waits in Qt's buffer, so that
// the bytes keep their order. Through the buffer each update would arm the socket's write
// notifier and disarm it again, two wake-ups of the event loop per device per update during a
// fade. What the system does not take waits in the buffer, behind nothing.
void QtWebRemoteServer::writeFrame(QTcpSocket& tcp, const QByteArray& frame)
{
    qint64 written = 0;
    if (tcp.bytesToWrite() == 0) {
        written = ::send(int(tcp.socketDescriptor()), frame.constData(), std::size_t(frame.size()),
                         MSG_DONTWAIT | MSG_NOSIGNAL);
        if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            // The peer is gone; Qt's socket says so on its own turn.
            QMetaObject::invokeMethod(&tcp, &QTcpSocket::abort, Qt::QueuedConnection);
            return;
        }
        written = std::max<qint64>(written, 0);
    }
    if (written < frame.size())
        tcp.write(frame.constData() + written, frame.size() - written);
}

void QtWebRemoteServer::close(int id)
{
    Connection* connection = find(id);
    if (!connection || !connection->web || !connection->opened)
        return;
    ended(id);
    connection->web->disconnect(this);
    QTcpSocket* tcp = connection->tcp;
    // The messages sent before go out first; a device that does not answer the close is cut off.
    QTimer::singleShot(limits_.closeWait, tcp, &QTcpSocket::abort);
    connection->web->close(QWebSocketProtocol::CloseCodePolicyViolated);
}

void QtWebRemoteServer::setAdmitted(int id, bool admitted)
{
    Connection* connection = find(id);
    if (!connection || !connection->web)
        return;
    connection->allowance.setRate(admitted ? limits_.admitted : limits_.notAdmitted);
    book_.protect(id, admitted);
}
