#pragma once

#include "output/FrameSink.h"
#include "output/SacnControl.h"
#include "output/SacnPacket.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

class Clock;
class DialogService;
class SettingsStore;
class UdpSocket;

// sACN (E1.31) output of one universe, beside whatever device is selected. While running, a frame
// that differs from the last one sent goes out at once; an unchanged one is sent again at least
// once a second, so receivers keep the source; every 10 seconds a universe discovery packet names
// the universe. Stopping (or the console closing) sends the last frame three times with the
// Stream_Terminated option, so receivers let go of it at once instead of holding it for seconds.
//
// The choice and the CID live in the settings store: the CID is made on the first run and kept.
class SacnOutput : public SacnControl, public FrameSink {
public:
    static constexpr std::int64_t kKeepAliveMs = 900;
    static constexpr std::int64_t kDiscoveryIntervalMs = 10000;
    static constexpr int kTerminatedPackets = 3;

    SacnOutput(UdpSocket& socket, DialogService& dialogs, const Clock& clock, SettingsStore& settings,
               QString sourceName = defaultSourceName(), std::uint16_t remotePort = SacnPacket::kPort);
    ~SacnOutput() override;

    // Applies the choice kept in the settings store (at start-up).
    void startFromSettings();
    SacnChoice sacnChoice() const override { return choice_; }
    // Keeps the choice in the settings store and starts, restarts or stops the output after it.
    // The choice is taken as checked (SacnForm); only an interface that is not there refuses it.
    bool applySacnChoice(const SacnChoice& choice) override;
    // Ends the stream (three terminated packets) and closes the socket.
    void stop();
    bool running() const { return running_; }

    void takeFrame(const DmxFrame& frame) override;
    int keepAliveMs() const override { return running_ ? int(kKeepAliveMs) : 0; }

    QByteArray cid() const { return cid_; }
    // "Lanternworks" and the machine's name.
    static QString defaultSourceName();

private:
    bool start();
    bool sendData(bool terminated);
    void sendDiscovery();
    QString destination() const;
    bool refused(const QString& why);

    UdpSocket& socket_;
    DialogService& dialogs_;
    const Clock& clock_;
    SettingsStore& settings_;
    QString sourceName_;
    std::uint16_t remotePort_;
    QByteArray cid_;
    SacnChoice choice_;
    std::unique_ptr<SacnPacket> packet_;
    DmxFrame last_{};
    std::uint8_t sequence_ = 0;
    bool running_ = false;
    bool sentOnce_ = false;
    bool sendFailureReported_ = false;
    std::int64_t lastSendMs_ = 0;
    std::int64_t lastDiscoveryMs_ = 0;
};
