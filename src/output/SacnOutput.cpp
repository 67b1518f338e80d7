#include "output/SacnOutput.h"

#include "output/SacnSettings.h"
#include "platform/Clock.h"
#include "platform/DialogService.h"
#include "platform/UdpSocket.h"

#include <QHostAddress>
#include <QSysInfo>

SacnOutput::SacnOutput(UdpSocket& socket, DialogService& dialogs, const Clock& clock, SettingsStore& settings,
                       QString sourceName, std::uint16_t remotePort)
    : socket_(socket), dialogs_(dialogs), clock_(clock), settings_(settings),
      sourceName_(std::move(sourceName)), remotePort_(remotePort), cid_(sacn_settings::cid(settings)),
      choice_(sacn_settings::read(settings))
{
}

SacnOutput::~SacnOutput()
{
    stop();
}

QString SacnOutput::defaultSourceName()
{
    return QStringLiteral("Lanternworks on ") + QSysInfo::machineHostName();
}

void SacnOutput::startFromSettings()
{
    if (choice_.enabled)
        start();
}

bool SacnOutput::refused(const QString& why)
{
    dialogs_.message(QStringLiteral("sACN not started: ") + why);
    return false;
}

bool SacnOutput::applySacnChoice(const SacnChoice& choice)
{
    const bool changed = !(choice == choice_) || choice.enabled != running_;
    choice_ = choice;
    sacn_settings::write(settings_, choice_);
    if (!changed)
        return true;
    stop();
    return choice_.enabled ? start() : true;
}

bool SacnOutput::start()
{
    stop();
    if (!socket_.bindToInterface(choice_.interfaceName))
        return refused(socket_.errorText());
    packet_ = std::make_unique<SacnPacket>(cid_, sourceName_, choice_.universe, choice_.priority);
    running_ = true;
    sentOnce_ = false;
    sendFailureReported_ = false;
    sendDiscovery();
    return true;
}

void SacnOutput::stop()
{
    if (!running_)
        return;
    if (sentOnce_)
        for (int i = 0; i < kTerminatedPackets; ++i)
            sendData(true);
    running_ = false;
    socket_.close();
}

void SacnOutput::takeFrame(const DmxFrame& frame)
{
    if (!running_)
        return;
    const std::int64_t now = clock_.nowMs();
    if (!sentOnce_ || frame != last_ || now - lastSendMs_ >= kKeepAliveMs) {
        last_ = frame;
        sendData(false);
    }
    if (now - lastDiscoveryMs_ >= kDiscoveryIntervalMs)
        sendDiscovery();
}

QString SacnOutput::destination() const
{
    return choice_.multicast() ? SacnPacket::multicastAddress(choice_.universe) : choice_.host;
}

bool SacnOutput::sendData(bool terminated)
{
    static_assert(SacnPacket::kSlots == kDmxSlots);
    lastSendMs_ = clock_.nowMs();
    sentOnce_ = true;
    const QByteArray& packet = packet_->dataPacket(last_.data(), sequence_++, terminated);
    if (socket_.send(packet, destination(), remotePort_)) {
        sendFailureReported_ = false;
        return true;
    }
    // Reported once until sending works again: a message every frame would lock the operator out.
    if (!sendFailureReported_) {
        sendFailureReported_ = true;
        dialogs_.message(QStringLiteral("sACN packets could not be sent to %1: %2")
                             .arg(destination(), socket_.errorText()));
    }
    return false;
}

void SacnOutput::sendDiscovery()
{
    lastDiscoveryMs_ = clock_.nowMs();
    socket_.send(packet_->discoveryPacket(), SacnPacket::multicastAddress(SacnPacket::kDiscoveryUniverse),
                 remotePort_);
}
