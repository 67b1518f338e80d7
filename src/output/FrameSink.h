#pragma once

#include "output/DmxFrame.h"

// Where the output dispatch hands each finished frame: every output device takes its frames
// through this one call, whether it writes them at once or hands them to a thread of its own.
class FrameSink {
public:
    virtual ~FrameSink() = default;
    virtual void takeFrame(const DmxFrame& frame) = 0;
};
