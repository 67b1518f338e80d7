#pragma once

#include <cstdint>

// An FTDI USB serial chip driven directly (not through the kernel's serial driver), as the Open DMX
// USB interface needs it: the console shapes the DMX signal itself. Every call returns a status:
// 0 for success, anything else for failure.
class FtdiDevice {
public:
    virtual ~FtdiDevice() = default;

    // The Open DMX USB's USB ids (FTDI FT232R).
    static constexpr int kVendorId = 0x0403;
    static constexpr int kProductId = 0x6001;

    enum class Parity { None = 0, Odd = 1, Even = 2 };
    enum class Buffer { Transmit, Receive };

    // Opens the first device with the Open DMX USB's ids whose USB product string does not name a
    // DMX USB Pro (a Pro shares the ids and must never be driven with raw DMX), skipping as well a
    // serial adapter the console holds open as the DMX USB Pro's port.
    virtual int openFirst() = 0;
    virtual int reset() = 0;
    virtual int setBaudRate(int baud) = 0;
    virtual int setDataCharacteristics(int dataBits, int stopBits, Parity parity) = 0;
    virtual int disableFlowControl() = 0;
    virtual int clearRts() = 0;
    virtual int purge(Buffer buffer) = 0;
    virtual int breakOn() = 0;
    virtual int breakOff() = 0;
    virtual int write(const std::uint8_t* data, int count) = 0;
    virtual int close() = 0;
};
