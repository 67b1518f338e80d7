#include "output/UsbProDriver.h"

#include "output/HexText.h"

#include "engine/Console.h"
#include "engine/Values.h"
#include "output/DeviceOutputView.h"
#include "output/UsbProMessages.h"
#include "output/WidgetReply.h"
#include "output/WidgetReplyBuffer.h"
#include "output/WidgetReportTarget.h"
#include "platform/Clock.h"
#include "platform/DialogService.h"
#include "platform/SerialPort.h"

UsbProDriver::UsbProDriver(Console& console, SerialPort& port, SerialPort& probe, DeviceOutputView& monitor,
                           DialogService& dialogs, Clock& clock)
    : console_(console), port_(port), probe_(probe), monitor_(monitor), dialogs_(dialogs), clock_(clock)
{
}

QString UsbProDriver::serialDeviceInUse() const { return port_.isOpen() ? port_.devicePath() : QString(); }

bool UsbProDriver::sending() const { return usbProOpened_ && !lost_ && port_.isOpen(); }

void UsbProDriver::initUsbPro()
{
    // A port left open by a Test of another port number is not the one the operator chose now.
    if (port_.isOpen() && port_.portNumber() != console_.portNumber) {
        port_.close();
        usbProOpened_ = false;
        lost_ = false;
    }
    probe_.close();
    if (!port_.isOpen()) {
        port_.setPortNumber(console_.portNumber);
        port_.open();
    }
    if (!port_.isOpen()) {
        dialogs_.message(QStringLiteral("Failed to open USB DMX Pro on comm port: ") +
                         values::paddedForm(console_.portNumber) + QStringLiteral(" - Check Settings, Device"));
        return;
    }
    usbProOpened_ = true;
    lost_ = false;
    writeFrameOrLose(usbpro::startPacket());
    announceOutput();
    console_.updateLevels();
}

void UsbProDriver::announceOutput()
{
    monitor_.setMonitorCaption(QStringLiteral("Output on Enttec USBDMX Pro port: ") +
                               values::wholeNumber(console_.portNumber) + QStringLiteral(" firmware: ") +
                               QString::number(firmwareMSB()) + QLatin1Char('.') + QString::number(firmwareLSB()));
}

void UsbProDriver::closeUsbPro()
{
    // Also lets go of a port that Test left open, so that no other device finds it taken.
    if (port_.isOpen())
        port_.close();
    // The monitor's device line shows what this device last sent; a closed device sends nothing.
    if (usbProOpened_)
        monitor_.setDeviceOutputLine(QString());
    usbProOpened_ = false;
    lost_ = false;
}

void UsbProDriver::takeFrame(const DmxFrame& frame) { sendSlots(frame.data()); }

void UsbProDriver::sendUsbPro() { sendSlots(console_.dmxOut.data() + 1); }

void UsbProDriver::sendSlots(const std::uint8_t* levels)
{
    usbpro::buildDmxFrame(levels, frame_);
    if (usbProOpened_) {
        if (!sending())
            tryReconnect();
        if (sending())
            writeFrameOrLose(frame_);
    }
    if (monitor_.deviceOutputOn())
        monitor_.setDeviceOutputLine(values::paddedForm(usbpro::kSlots + 1) + QLatin1Char(':') +
                                     hexText(frame_));
    else
        monitor_.setDeviceOutputLine(QString());
}

bool UsbProDriver::writeFrameOrLose(const QByteArray& bytes)
{
    if (port_.write(bytes))
        return true;
    loseWidget();
    return false;
}

void UsbProDriver::loseWidget()
{
    // The state changes before the message: the message box runs the event loop, and the ticks
    // that arrive meanwhile must find the driver already waiting for the widget.
    port_.close();
    lost_ = true;
    lastReconnectMs_ = clock_.nowMs();
    dialogs_.message(QStringLiteral("Lost contact with USB DMX Pro on comm port: ") +
                     values::paddedForm(port_.portNumber()) +
                     QStringLiteral(" - output resumes when it is plugged in again"));
}

void UsbProDriver::tryReconnect()
{
    if (!lost_) {
        // The port was found closed without a failed write: try at once.
        lost_ = true;
        lastReconnectMs_ = clock_.nowMs() - kReconnectIntervalMs;
    }
    const std::int64_t now = clock_.nowMs();
    if (now - lastReconnectMs_ < kReconnectIntervalMs)
        return;
    lastReconnectMs_ = now;
    port_.close();
    if (!port_.open())
        return;
    if (!port_.write(usbpro::startPacket())) {
        port_.close();
        return;
    }
    lost_ = false;
}

void UsbProDriver::requestSerialNumber() { port_.write(usbpro::serialNumberRequest()); }

bool UsbProDriver::askSerialNumber(SerialPort& port, int waitMs, int& code)
{
    port.readAll();
    port.write(usbpro::serialNumberRequest());
    clock_.sleepMs(waitMs);
    if (port.bytesAvailable() <= 0)
        return false;
    WidgetReplyBuffer received;
    received.append(port.readAll());
    code = parseWidgetReply(received.take());
    if (code == usbpro::kLabelSerialNumber)
        knownSerial_[port.portNumber()] = serialNumber_;
    return true;
}

void UsbProDriver::resumeFramesAfterRequest()
{
    // A serial number request stops the widget's DMX output until its next DMX packet.
    if (usbProOpened_)
        sendUsbPro();
}

SerialPort& UsbProDriver::portForTest(int number)
{
    if (usbProOpened_ && port_.portNumber() == number) {
        if (!port_.isOpen() && port_.open())
            lost_ = false;
        return port_;
    }
    if (usbProOpened_) {
        // The console is sending on another port: test with the second port object.
        probe_.close();
        probe_.setPortNumber(number);
        probe_.open();
        return probe_;
    }
    if (port_.isOpen() && port_.portNumber() != number)
        port_.close();
    if (!port_.isOpen()) {
        port_.setPortNumber(number);
        port_.open();
    }
    return port_;
}

UsbProDriver::TestResult UsbProDriver::testWidget()
{
    SerialPort& port = portForTest(console_.portNumber);
    TestResult result;
    if (port.isOpen()) {
        int code = 0;
        if (askSerialNumber(port, kTestWaitMs, code)) {
            result.outcome = TestOutcome::Replied;
            result.code = code;
        } else {
            result.outcome = TestOutcome::NothingReceived;
        }
    }
    if (&port == &probe_)
        probe_.close();
    resumeFramesAfterRequest();
    return result;
}

void UsbProDriver::scanComPorts()
{
    // A port a Test left open is scanned like any other (and closed, as every scanned port is);
    // the port the console is sending on is not probed at all.
    if (!usbProOpened_ && port_.isOpen())
        port_.close();
    for (int i = 1; i <= kScannedPorts; ++i) {
        portFound_[std::size_t(i)] = false;
        proFound_[std::size_t(i)] = false;
        serialNumber_.clear();
        if (usbProOpened_ && port_.portNumber() == i) {
            portFound_[std::size_t(i)] = true;
            const auto known = knownSerial_.find(i);
            if (known != knownSerial_.end())
                serialNumber_ = known->second;
            proFound_[std::size_t(i)] = serialNumber_.size() > 2;
            addScanEntry(i);
            continue;
        }
        probe_.close();
        probe_.setPortNumber(i);
        probe_.open();
        if (probe_.isOpen()) {
            portFound_[std::size_t(i)] = true;
            int code = 0;
            const bool answered = askSerialNumber(probe_, kScanWaitMs, code);
            proFound_[std::size_t(i)] =
                answered && code == usbpro::kLabelSerialNumber && serialNumber_.size() > 2;
            if (!proFound_[std::size_t(i)])
                knownSerial_.erase(i);
            probe_.close();
        }
        addScanEntry(i);
    }
    resumeFramesAfterRequest();
}

void UsbProDriver::addScanEntry(int port)
{
    if (!report_)
        return;
    if (proFound_[std::size_t(port)])
        report_->addFoundPort(QStringLiteral("Pro Widget - Com:  ") + values::wholeNumber(port) +
                                  QStringLiteral(" : ") + serialNumber_,
                              port);
    else if (portFound_[std::size_t(port)])
        report_->addFoundPort(QStringLiteral("Com: ") + values::wholeNumber(port), port);
}

int UsbProDriver::parseWidgetReply(const QByteArray& received)
{
    const WidgetReply reply = ::parseWidgetReply(received);
    parameters_[0] = 0;
    parameters_[1] = 0;
    for (qsizetype k = 0; k < reply.parameters.size(); ++k)
        parameters_[std::size_t(k)] = std::uint8_t(reply.parameters[k]);
    if (report_)
        report_->setInfoText(reply.infoText);
    if (reply.serialNumber)
        serialNumber_ = *reply.serialNumber;
    if (reply.resultText && report_)
        report_->setResultText(*reply.resultText);
    if (reply.message)
        dialogs_.message(*reply.message);
    return reply.code;
}
