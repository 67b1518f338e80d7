#pragma once

#include "output/DmxFrame.h"

// Where the output dispatch hands each finished frame: every output device takes its frames
// through this one call, whether it writes them at once or hands them to a thread of its own.
class FrameSink {
public:
    virtual ~FrameSink() = default;
    virtual void takeFrame(const DmxFrame& frame) = 0;
    // The longest a receiver may wait for a frame while the output is steady, in ms, so that the
    // output tick can sleep in between; 0 when the sink needs no frames while nothing changes.
    virtual int keepAliveMs() const { return 0; }
};
