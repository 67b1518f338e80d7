#pragma once

#include "output/OutputDriver.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <map>

class Clock;
class Console;
class DeviceOutputView;
class DialogService;
class SerialPort;
class WidgetReportTarget;

// Drives an Enttec DMX USB Pro on a serial port: every frame the console computes goes out as one
// Output Only Send DMX Packet message.
//
// `port` carries the output (and Test); `probe` is a second port object the scan uses, so that a
// scan never disturbs the port the console is sending on.
//
// A write the widget does not take (it was pulled out) is reported once; frames stop and the port
// is reopened about once a second, on the frames the console keeps producing, until the widget
// takes a start packet again and output resumes.
class UsbProDriver : public OutputDriver {
public:
    UsbProDriver(Console& console, SerialPort& port, SerialPort& probe, DeviceOutputView& monitor,
                 DialogService& dialogs, Clock& clock);

    void open() override { initUsbPro(); }
    void close() override { closeUsbPro(); }
    void takeFrame(const DmxFrame& frame) override;
    // The widget is sent a frame on every tick, and a lost widget is looked for on those frames.
    bool needsTick() const override { return usbProOpened(); }

    void initUsbPro();
    void closeUsbPro();
    // Sends the console's dmxOut as it is now.
    void sendUsbPro();
    void requestSerialNumber();
    void scanComPorts();

    enum class TestOutcome { PortFailed, NothingReceived, Replied };
    struct TestResult {
        TestOutcome outcome = TestOutcome::PortFailed;
        int code = 0; // the reply's result code when one arrived
    };
    // The device dialog's Test on the console's portNumber: asks the widget there for its serial
    // number and decodes what arrives within 100 ms. The port stays open afterwards.
    TestResult testWidget();

    // Decodes a received text, keeps what it carries and shows it; returns the result code.
    int parseWidgetReply(const QByteArray& received);

    void setReportTarget(WidgetReportTarget* target) { report_ = target; }

    // The Pro is the open output device (set by a successful initUsbPro, cleared by closeUsbPro);
    // it stays set while the driver waits for a removed widget to come back.
    bool usbProOpened() const { return usbProOpened_; }
    // The device path of the serial port the driver holds open (for output or after a Test), or
    // empty while it holds none.
    QString serialDeviceInUse() const;
    // Frames are written now (opened and the port is up).
    bool sending() const;

    std::uint8_t firmwareLSB() const { return parameters_[0]; }
    std::uint8_t firmwareMSB() const { return parameters_[1]; }
    std::uint8_t breakTime() const { return parameters_[2]; }
    std::uint8_t mabTime() const { return parameters_[3]; }
    std::uint8_t outputRate() const { return parameters_[4]; }
    QString serialNumber() const { return serialNumber_; }
    static constexpr int kScannedPorts = 16;
    bool portFound(int port) const { return portFound_[std::size_t(port)]; }
    bool proFound(int port) const { return proFound_[std::size_t(port)]; }

    static constexpr int kTestWaitMs = 100;
    static constexpr int kScanWaitMs = 50;
    static constexpr int kReconnectIntervalMs = 1000;

private:
    void announceOutput();
    void sendSlots(const std::uint8_t* levels);
    bool writeFrameOrLose(const QByteArray& bytes);
    void loseWidget();
    void tryReconnect();
    void resumeFramesAfterRequest();
    SerialPort& portForTest(int number);
    // Discards pending input, asks for the serial number, waits and decodes the answer.
    // False when no byte arrived.
    bool askSerialNumber(SerialPort& port, int waitMs, int& code);
    void addScanEntry(int port);

    Console& console_;
    SerialPort& port_;
    SerialPort& probe_;
    DeviceOutputView& monitor_;
    DialogService& dialogs_;
    Clock& clock_;
    WidgetReportTarget* report_ = nullptr;

    bool usbProOpened_ = false;
    bool lost_ = false;
    std::int64_t lastReconnectMs_ = 0;
    std::array<std::uint8_t, 5> parameters_{};
    QString serialNumber_;
    std::array<bool, kScannedPorts + 1> portFound_{};
    std::array<bool, kScannedPorts + 1> proFound_{};
    // The serial number each port's widget last gave.
    std::map<int, QString> knownSerial_;
    QByteArray frame_;
};
