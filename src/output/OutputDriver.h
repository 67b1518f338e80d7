#pragma once

#include "output/FrameSink.h"

// One output device's driver, as the dispatch sees it.
class OutputDriver : public FrameSink {
public:
    virtual void open() = 0;
    virtual void close() = 0;
    // Work of one output tick after the mixer ran and the frame was handed over.
    virtual void tick() {}
};
