#pragma once

#include "platform/FtdiDevice.h"

#include <QString>
#include <functional>

struct ftdi_context;

// FtdiDevice on libftdi1. Each open gets a fresh library context, freed again on close, so a
// device that was pulled out and plugged back in is found anew.
class LibFtdiDevice : public FtdiDevice {
public:
    LibFtdiDevice() = default;
    ~LibFtdiDevice() override;
    LibFtdiDevice(const LibFtdiDevice&) = delete;
    LibFtdiDevice& operator=(const LibFtdiDevice&) = delete;

    int openFirst() override;
    int reset() override;
    int setBaudRate(int baud) override;
    int setDataCharacteristics(int dataBits, int stopBits, Parity parity) override;
    int disableFlowControl() override;
    int clearRts() override;
    int purge(Buffer buffer) override;
    int breakOn() override;
    int breakOff() override;
    int write(const std::uint8_t* data, int count) override;
    int close() override;

    // The serial device (a path such as "/dev/ttyUSB1") the console holds open as the DMX USB
    // Pro's port at the moment of asking, or empty. The chip behind it is left to the serial
    // driver: opening it here would take it from under that port and write raw DMX into it.
    using SerialDeviceInUse = std::function<QString()>;
    void setSerialDeviceInUse(SerialDeviceInUse serialDeviceInUse)
    {
        serialDeviceInUse_ = std::move(serialDeviceInUse);
    }

    // True for the USB product string of a DMX USB Pro ("DMX USB PRO", any case).
    static bool namesDmxUsbPro(const QString& productString);
    // True when two device paths name the same device, once symbolic links are followed
    // ("/dev/serial/by-id/..." and "/dev/ttyUSB0"); an empty path names none.
    static bool sameDevice(const QString& path, const QString& otherPath);
    // Whether a 0403:6001 device with this product string, whose serial driver made `ttyPath`
    // (empty when none did), may be driven with raw DMX while `serialDeviceInUse` is held open.
    static bool mayDriveWithRawDmx(const QString& productString, const QString& ttyPath,
                                   const QString& serialDeviceInUse);

private:
    int setLine(bool breakOn);

    SerialDeviceInUse serialDeviceInUse_;
    ftdi_context* ftdi_ = nullptr;
    int dataBits_ = 8;
    int stopBits_ = 2;
    Parity parity_ = Parity::None;
};
