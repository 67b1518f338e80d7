#pragma once

#include "platform/OscInbox.h"
#include "platform/OscSenderFilter.h"
#include "platform/OscSenderRate.h"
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
// inbox shared fairly between senders, each within its OscSenderRate; one wake-up per burst
// reaches the owner's thread.
//
// Messages sent together to one client go in OSC bundles of at most kLargestDatagram bytes.
class LibloOscServer : public OscServer {
public:
    // An Ethernet or Wi-Fi frame carries 1472 bytes of UDP payload over IPv4; a datagram larger
    // than that is split into IP fragments, and losing one loses it whole. 1400 leaves room for a
    // VPN or PPPoE on the way and still carries some 38 channel levels.
    static constexpr qsizetype kLargestDatagram = 1400;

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
    void sendAll(const std::vector<OscMessage>& messages) override;
    void setArrivalHandler(std::function<void()> handler) override;

    // The port the socket is bound to while running, else 0.
    std::uint16_t boundPort() const { return boundPort_; }

private:
    void receiveLoop(int socket, int stopSignal);
    void receiveDatagram(const QByteArray& datagram, std::uint32_t sender, std::uint16_t senderPort);
    void sendDatagram(const QByteArray& datagram, const QString& host, std::uint16_t port);

    std::unique_ptr<QObject> context_; // lives on the owner's thread: wake-ups are delivered there
    std::function<void()> arrival_;
    OscInbox inbox_;
    std::atomic<std::size_t> refused_{0}; // sender not allowed, not OSC, or beyond its rate
    OscSenderFilter filter_;              // read by the thread, written only while it is stopped
    OscSenderRate rate_;                  // the thread's own while it runs
    std::thread thread_;
    int socket_ = -1;
    int stopRead_ = -1;
    int stopWrite_ = -1;
    std::uint16_t boundPort_ = 0;
};
