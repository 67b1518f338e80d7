#pragma once

#include "output/FrameSink.h"

#include <vector>

// Hands each frame to several sinks in the order they were added (the network outputs that run
// beside the selected device). The sinks are not owned.
class FrameSinkList : public FrameSink {
public:
    void add(FrameSink* sink) { sinks_.push_back(sink); }
    void takeFrame(const DmxFrame& frame) override
    {
        for (FrameSink* sink : sinks_)
            sink->takeFrame(frame);
    }

private:
    std::vector<FrameSink*> sinks_;
};
