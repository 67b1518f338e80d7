#include "platform/devices/LibloOscServer.h"

#include "platform/devices/OscDatagram.h"

#include <QHostAddress>
#include <algorithm>
#include <QMetaObject>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The largest UDP payload over IPv4.
constexpr std::size_t kLargestDatagram = 65507;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

void closeDescriptor(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

LibloOscServer::LibloOscServer() : context_(std::make_unique<QObject>()) {}

LibloOscServer::~LibloOscServer()
{
    stop();
}

bool LibloOscServer::start(std::uint16_t port, bool allowNetwork, const QString& allowedSenders,
                           QString& error)
{
    stop();
    std::optional<OscSenderFilter> filter =
        OscSenderFilter::parse(allowNetwork ? allowedSenders : QString(), error);
    if (!filter)
        return false;
    filter_ = std::move(*filter);

    socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket_ < 0) {
        error = QStringLiteral("The OSC socket cannot be made: %1").arg(systemError(errno));
        return false;
    }
    // Room in the kernel for a burst (a tablet sending its page, a flood beside an honest Go) while
    // the thread is not running; the system caps it at its own largest (rmem_max).
    const int receiveBuffer = 1 << 20;
    ::setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(allowNetwork ? INADDR_ANY : INADDR_LOOPBACK);
    if (::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        error = QStringLiteral("OSC port %1 cannot be opened: %2").arg(port).arg(systemError(errno));
        closeDescriptor(socket_);
        return false;
    }
    socklen_t length = sizeof address;
    ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
    boundPort_ = ntohs(address.sin_port);

    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = QStringLiteral("The OSC server cannot be started: %1").arg(systemError(errno));
        closeDescriptor(socket_);
        boundPort_ = 0;
        return false;
    }
    stopRead_ = pipe[0];
    stopWrite_ = pipe[1];

    // Messages of an earlier run are not for this one.
    inbox_.clear();
    refused_ = 0;
    rate_.clear();

    thread_ =
        std::thread([this, socket = socket_, stopSignal = stopRead_] { receiveLoop(socket, stopSignal); });
    error.clear();
    return true;
}

void LibloOscServer::stop()
{
    if (thread_.joinable()) {
        const char byte = 0;
        while (::write(stopWrite_, &byte, 1) < 0 && errno == EINTR) {
        }
        thread_.join();
    }
    closeDescriptor(stopRead_);
    closeDescriptor(stopWrite_);
    closeDescriptor(socket_);
    boundPort_ = 0;
}

void LibloOscServer::receiveLoop(int socket, int stopSignal)
{
    QByteArray buffer(qsizetype(kLargestDatagram), Qt::Uninitialized);
    pollfd waits[2] = {{socket, POLLIN, 0}, {stopSignal, POLLIN, 0}};
    for (;;) {
        if (::poll(waits, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (waits[1].revents != 0)
            return;
        // Everything that is waiting, so that a burst costs one poll.
        for (;;) {
            sockaddr_in sender{};
            socklen_t senderLength = sizeof sender;
            const ssize_t size = ::recvfrom(socket, buffer.data(), std::size_t(buffer.size()), 0,
                                            reinterpret_cast<sockaddr*>(&sender), &senderLength);
            if (size < 0) {
                // A refused reply to a client that went away is reported here once; read on.
                if (errno == EINTR || errno == ECONNREFUSED)
                    continue;
                break; // EAGAIN: everything is read
            }
            receiveDatagram(QByteArray::fromRawData(buffer.constData(), size), ntohl(sender.sin_addr.s_addr),
                            ntohs(sender.sin_port));
        }
    }
}

void LibloOscServer::receiveDatagram(const QByteArray& datagram, std::uint32_t sender,
                                     std::uint16_t senderPort)
{
    const std::int64_t nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count();
    if (!filter_.allows(sender) || !rate_.allows(sender, senderPort, nowMs)) {
        ++refused_;
        return;
    }
    std::optional<std::vector<OscMessage>> messages = osc_datagram::decode(datagram);
    if (!messages) {
        ++refused_;
        return;
    }
    const QString host = QHostAddress(sender).toString();
    for (OscMessage& message : *messages) {
        if (!rate_.take(sender, senderPort, nowMs)) {
            ++refused_;
            continue;
        }
        message.host = host;
        message.port = senderPort;
        if (inbox_.push(std::uint64_t(sender) << 16 | senderPort, std::move(message)))
            QMetaObject::invokeMethod(
                context_.get(),
                [this] {
                    if (arrival_)
                        arrival_();
                },
                Qt::QueuedConnection);
    }
}

std::vector<OscMessage> LibloOscServer::takeReceived(std::size_t limit, bool& more)
{
    return inbox_.take(limit, more);
}

std::size_t LibloOscServer::takeDropped()
{
    return inbox_.takeDropped() + refused_.exchange(0);
}

void LibloOscServer::send(const OscMessage& message)
{
    sendDatagram(osc_datagram::encode(message), message.host, message.port);
}

void LibloOscServer::sendAll(const std::vector<OscMessage>& messages)
{
    for (auto first = messages.begin(); first != messages.end();) {
        const auto sameClient = [&](const OscMessage& m) {
            return m.host == first->host && m.port == first->port;
        };
        const auto end = std::find_if_not(first, messages.end(), sameClient);
        for (const QByteArray& datagram : osc_datagram::pack(std::span(first, end), kLargestDatagram))
            sendDatagram(datagram, first->host, first->port);
        first = end;
    }
}

void LibloOscServer::sendDatagram(const QByteArray& datagram, const QString& hostText, std::uint16_t port)
{
    if (socket_ < 0)
        return;
    const std::optional<std::uint32_t> host = OscSenderFilter::parseAddress(hostText);
    if (!host || port == 0 || datagram.isEmpty())
        return;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(*host);
    // A reply that cannot go out (no route, a full buffer) is lost like any UDP datagram.
    ::sendto(socket_, datagram.constData(), std::size_t(datagram.size()), MSG_DONTWAIT,
             reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

void LibloOscServer::setArrivalHandler(std::function<void()> handler)
{
    arrival_ = std::move(handler);
}
