#pragma once

#include "output/DmxFrame.h"
#include "output/DmxTiming.h"

#include <QStringList>
#include <cstdint>

class FtdiDevice;
class MicroTimer;

// The Open DMX USB's FTDI chip as the console drives it: the open sequence that sets the line up
// for DMX, one frame on the wire (break, mark after break, start code, 512 slots) and the close.
// Not thread-safe: one thread at a time owns the link.
class OpenDmxLink {
public:
    static constexpr int kBaudRate = 250000;
    static constexpr std::uint8_t kStartCode = 0;
    static inline const QString kCloseFailed = QStringLiteral("Close Enttec Open DMX USB Failed");

    OpenDmxLink(FtdiDevice& device, MicroTimer& timer);

    struct OpenResult {
        bool opened = false;
        // When the open failed: the failing step's message, then the close's if closing the
        // half-opened device failed as well.
        QStringList messages;
    };
    // Opens the first device and configures it; the first step that fails ends the sequence
    // and closes the device again.
    OpenResult open();

    // Sends one frame. nullptr when it went out, else the message for the write that failed.
    // Slots are never sent after a failed start code: they would be read one channel off.
    const char* sendFrame(const DmxFrame& frame, const DmxTiming& timing);

    // The device's close status.
    int close();

private:
    void waitOut(std::int64_t sinceUs, std::int64_t minimumUs);

    FtdiDevice& device_;
    MicroTimer& timer_;
};
