#pragma once

#include "output/ArtNetControl.h"
#include "output/ArtNetPackets.h"
#include "output/ArtPollReplyLimiter.h"
#include "output/FrameSink.h"

#include <QString>
#include <array>
#include <cstdint>

class Clock;
class Console;
class DialogService;
class UdpSocket;

// Where the Art-Net socket binds and where its packets go; Art-Net fixes both ports at 6454.
struct ArtNetEndpoint {
    QString bindAddress = QStringLiteral("0.0.0.0");
    std::uint16_t localPort = artnet::kPort;
    std::uint16_t remotePort = artnet::kPort;
};

// Art-Net output: while running, every output tick's frame goes out as one ArtDmx packet to the
// console's artnetHost, and an ArtPoll from the network is answered with an ArtPollReply that
// carries the console's own address. Nothing that arrives from the network changes the console's
// output, and no amount of it can hold the window thread: each arrival reads a bounded number of
// datagrams (the rest wait for the next turn of the event loop), and replies are limited per
// sender and in all.
class ArtNetOutput : public ArtNetControl, public FrameSink {
public:
    // Datagrams read at one arrival.
    static constexpr int kDatagramsPerWakeUp = 32;

    ArtNetOutput(Console& console, UdpSocket& socket, DialogService& dialogs, Clock& clock,
                 ArtNetEndpoint endpoint = ArtNetEndpoint());
    ~ArtNetOutput() override;

    // Starts Art-Net when the console's artnetEnabled is set (if it is not running yet), stops it
    // otherwise.
    void applyArtNetChoice() override;
    // Binds the socket; false (with a message naming the port) when that fails.
    bool start();
    void stop();
    bool running() const { return running_; }
    // Nodes hold the last ArtDmx they received; a steady output is refreshed once a second.
    static constexpr int kRefreshMs = 1000;
    int keepAliveMs() const override { return running_ ? kRefreshMs : 0; }

    // The output tick's frame: staged and sent, while running.
    void takeFrame(const DmxFrame& frame) override;
    // Copies the frame's slots 1..512 into artnetData indices 0..511.
    void artnetStage(const DmxFrame& frame);
    // Sends artnetData as one ArtDmx packet to artnetHost; false when the send failed.
    bool sendArtDmx();
    // Handles the datagrams that have arrived, at most kDatagramsPerWakeUp of them: an ArtPoll is
    // answered (within the limits), everything else dropped.
    void readArtSocket();
    // ArtPollReplies sent since the start.
    int pollRepliesSent() const { return repliesSent_; }

    const std::array<std::uint8_t, artnet::kSlots + 1>& artnetData() const { return artnetData_; }

private:
    Console& console_;
    UdpSocket& socket_;
    DialogService& dialogs_;
    Clock& clock_;
    ArtNetEndpoint endpoint_;
    ArtPollReplyLimiter limiter_;
    int repliesSent_ = 0;
    bool running_ = false;
    bool sendFailureReported_ = false;
    std::array<std::uint8_t, artnet::kSlots + 1> artnetData_{};
};
