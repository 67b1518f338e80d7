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
    // The shortest keep-alive of the sinks that need one.
    int keepAliveMs() const override
    {
        int shortest = 0;
        for (const FrameSink* sink : sinks_)
            if (const int ms = sink->keepAliveMs(); ms > 0 && (shortest == 0 || ms < shortest))
                shortest = ms;
        return shortest;
    }

private:
    std::vector<FrameSink*> sinks_;
};
