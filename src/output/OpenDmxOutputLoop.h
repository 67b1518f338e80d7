#pragma once

#include "output/DmxFrame.h"
#include "output/DmxTiming.h"

#include <cstdint>

class MicroTimer;
class OpenDmxExchange;
class OpenDmxLink;

// The Open DMX USB output thread's work, one step at a time (a test steps it by hand).
//
// While the device is there, a step sends one frame, the newest the console handed over, and
// says when the next step is due: one frame period after this frame began, and never before the
// chip can have shifted this frame out. When a write fails the step lets go of the device (the
// handle of a removed device is dead for good) and reports it; later steps try to open the device
// again about once a second, quietly, and once it is back frames go on.
class OpenDmxOutputLoop {
public:
    static constexpr std::int64_t kReopenIntervalUs = 1'000'000;
    // A write returns once the chip has taken the last bytes into its transmit buffer (256 bytes
    // on the FT232R), which then takes up to this long (44 us a byte) to reach the wire. A break
    // any sooner could cut the frame's last slots off.
    static constexpr std::int64_t kTransmitBufferUs = 256 * 44;

    // Starts with the device open (the window thread opened it).
    OpenDmxOutputLoop(OpenDmxLink& link, MicroTimer& timer, OpenDmxExchange& exchange,
                      const DmxTiming& timing);

    // One frame, or one attempt to open a lost device; returns when the next step is due (on the timer).
    std::int64_t step();
    // The last step before the thread ends: once the wire is free, sends the newest frame if it
    // has not gone out yet (the blackout of Exit must reach the lamps).
    void finish();

    bool deviceOpen() const { return deviceOpen_; }

private:
    std::int64_t send(const DmxFrame& frame);
    std::int64_t loseDevice(const char* failure);

    OpenDmxLink& link_;
    MicroTimer& timer_;
    OpenDmxExchange& exchange_;
    const DmxTiming timing_;
    bool deviceOpen_ = true;
    // A write failure was reported and no frame has gone out since.
    bool failing_ = false;
    // The earliest time the next break may begin.
    std::int64_t wireFreeUs_ = 0;
};
