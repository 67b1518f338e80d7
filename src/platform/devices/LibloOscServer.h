#pragma once

#include "platform/BoundedInbox.h"
#include "platform/OscSenderFilter.h"
#include "platform/OscServer.h"

#include <QObject>
#include <atomic>
#include <memory>
#include <thread>

// The OSC server on a UDP socket of its own and a receiving thread; liblo reads and writes the OSC
// wire format. The socket is bound to 127.0.0.1, or to every IPv4 address when the network is
// allowed (liblo's own servers always listen on every address, so they cannot keep a console on
// localhost). The thread drops datagrams from senders that are not allowed before reading them,
// so that a flood from outside costs as little as possible, and queues the messages in a bounded
// inbox; one wake-up per burst reaches the owner's thread.
class LibloOscServer : public OscServer {
public:
    static constexpr std::size_t kInboxCapacity = 4096;

    LibloOscServer();
    ~LibloOscServer() override;
    LibloOscServer(const LibloOscServer&) = delete;
    LibloOscServer& operator=(const LibloOscServer&) = delete;

    // Port 0 takes a free port (see boundPort()). A second start restarts on the new port.
    bool start(std::uint16_t port, bool allowNetwork, const QString& allowedSenders, QString& error) override;
    void stop() override;
    bool running() const override { return thread_.joinable(); }

    std::vector<OscMessage> takeReceived(std::size_t limit, bool& more) override;
    std::size_t takeDropped() override;
    void send(const OscMessage& message) override;
    void setArrivalHandler(std::function<void()> handler) override;

    // The port the socket is bound to while running, else 0.
    std::uint16_t boundPort() const { return boundPort_; }

private:
    void receiveLoop(int socket, int stopSignal);
    void receiveDatagram(const QByteArray& datagram, std::uint32_t sender, std::uint16_t senderPort);

    std::unique_ptr<QObject> context_; // lives on the owner's thread: wake-ups are delivered there
    std::function<void()> arrival_;
    BoundedInbox<OscMessage> inbox_{kInboxCapacity};
    std::atomic<std::size_t> refused_{0}; // sender not allowed, or not OSC
    OscSenderFilter filter_;              // read by the thread, written only while it is stopped
    std::thread thread_;
    int socket_ = -1;
    int stopRead_ = -1;
    int stopWrite_ = -1;
    std::uint16_t boundPort_ = 0;
};
