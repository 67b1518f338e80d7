#pragma once

#include "platform/FtdiDevice.h"

#include <QString>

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

    // True for the USB product string of a DMX USB Pro ("DMX USB PRO", any case).
    static bool namesDmxUsbPro(const QString& productString);

private:
    int setLine(bool breakOn);

    ftdi_context* ftdi_ = nullptr;
    int dataBits_ = 8;
    int stopBits_ = 2;
    Parity parity_ = Parity::None;
};
