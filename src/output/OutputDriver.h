#pragma once

#include "output/FrameSink.h"

// One output device's driver, as the dispatch sees it.
class OutputDriver : public FrameSink {
public:
    virtual void open() = 0;
    virtual void close() = 0;
    // Work of one output tick after the mixer ran and the frame was handed over.
    virtual void tick() {}
    // True while the device needs the output tick even when no level changes: a device that is
    // sent a frame on every tick, or whose tick work watches the device. Otherwise the tick may
    // sleep while nothing changes.
    virtual bool needsTick() const { return false; }
};
