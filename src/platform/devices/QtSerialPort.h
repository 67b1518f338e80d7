#pragma once

#include "platform/SerialPort.h"

#include <QSerialPort>
#include <QString>

// A serial port on QSerialPort. Port number n is the device named by a pattern with "%1" standing
// for n-1: the environment variable LANTERNWORKS_SERIAL_DEVICE, or "/dev/ttyUSB%1" without it.
// Line settings: 115200 baud, 8 data bits, no parity, 2 stop bits, no flow control.
//
// The console waits for a device by sleeping its thread, without an event loop; so writes are
// flushed before write() returns, and the receive calls collect whatever the system has buffered
// for the port at the moment they are called.
class QtSerialPort : public SerialPort {
public:
    explicit QtSerialPort(QString pattern = patternFromEnvironment());

    static QString patternFromEnvironment();
    static QString deviceName(const QString& pattern, int portNumber);

    int portNumber() const override { return number_; }
    void setPortNumber(int number) override;
    QString devicePath() const override;
    bool open() override;
    bool isOpen() const override { return port_.isOpen(); }
    void close() override;
    bool write(const QByteArray& bytes) override;
    int bytesAvailable() override;
    QByteArray readAll() override;

    // How long a write may wait for the device to take its bytes.
    static constexpr int kWriteTimeoutMs = 500;
    // Input the port keeps at most between reads: older bytes are dropped as newer ones come.
    // Replies of a DMX USB Pro are a few hundred bytes.
    static constexpr qint64 kReadBufferBytes = 4096;
    // The longest one gathering of input may take, however fast bytes keep coming.
    static constexpr int kCollectBudgetMs = 20;

private:
    void collectInput();
    void dropOldInput();

    QString pattern_;
    int number_ = 1;
    QSerialPort port_;
};
