#include "output/ArtNetOutput.h"

#include "engine/Console.h"
#include "platform/Clock.h"
#include "platform/DialogService.h"
#include "platform/UdpSocket.h"

#include <QHostAddress>
#include <algorithm>

ArtNetOutput::ArtNetOutput(Console& console, UdpSocket& socket, DialogService& dialogs, Clock& clock,
                           ArtNetEndpoint endpoint)
    : console_(console), socket_(socket), dialogs_(dialogs), clock_(clock), endpoint_(std::move(endpoint))
{
    socket_.setArrivalHandler([this] { readArtSocket(); });
}

ArtNetOutput::~ArtNetOutput() { socket_.setArrivalHandler({}); }

void ArtNetOutput::applyArtNetChoice()
{
    if (!console_.artnetEnabled) {
        stop();
        return;
    }
    if (QHostAddress(console_.artnetHost).protocol() != QAbstractSocket::IPv4Protocol) {
        stop();
        dialogs_.message(QStringLiteral("ArtNet not started: the destination address is not an IPv4 address: ")
                         + console_.artnetHost);
        return;
    }
    if (!running_)
        start();
}

bool ArtNetOutput::start()
{
    stop();
    if (!socket_.bind(endpoint_.bindAddress, endpoint_.localPort)) {
        // The output tick is left alone: the USB device keeps its frames.
        dialogs_.message(QStringLiteral("Failed to start ArtNet: UDP port %1 could not be opened (%2)")
                             .arg(endpoint_.localPort)
                             .arg(socket_.errorText()));
        return false;
    }
    running_ = true;
    sendFailureReported_ = false;
    return true;
}

void ArtNetOutput::stop()
{
    socket_.close();
    running_ = false;
}

void ArtNetOutput::takeFrame(const DmxFrame& frame)
{
    if (!running_)
        return;
    artnetStage(frame);
    sendArtDmx();
}

static_assert(artnet::kSlots == kDmxSlots);

void ArtNetOutput::artnetStage(const DmxFrame& frame)
{
    std::copy_n(frame.begin(), artnet::kSlots, artnetData_.begin());
}

bool ArtNetOutput::sendArtDmx()
{
    const QByteArray packet = artnet::artDmxPacket(artnetData_.data(), console_.artnetUniverse);
    if (socket_.send(packet, console_.artnetHost, endpoint_.remotePort)) {
        sendFailureReported_ = false;
        return true;
    }
    // Reported once until sending works again: a message every tick would lock the operator out.
    if (!sendFailureReported_) {
        sendFailureReported_ = true;
        dialogs_.message(QStringLiteral("ArtNet packets could not be sent to %1: %2")
                             .arg(console_.artnetHost, socket_.errorText()));
    }
    return false;
}

void ArtNetOutput::readArtSocket()
{
    for (int read = 0; read < kDatagramsPerWakeUp; ++read) {
        const auto datagram = socket_.receive();
        if (!datagram)
            return;
        if (!running_ || !artnet::isArtPoll(datagram->data))
            continue;
        const QHostAddress sender(datagram->senderAddress);
        if (sender.protocol() != QAbstractSocket::IPv4Protocol)
            continue; // Art-Net runs on IPv4
        if (!limiter_.allow(sender.toIPv4Address(), clock_.nowMs()))
            continue;
        artnet::PollReplyInfo info;
        info.ipv4 = QHostAddress(socket_.localAddressFor(datagram->senderAddress)).toIPv4Address();
        info.universe = console_.artnetUniverse;
        info.replyCount = repliesSent_;
        if (socket_.send(artnet::artPollReplyPacket(info), datagram->senderAddress, datagram->senderPort))
            ++repliesSent_;
    }
}
