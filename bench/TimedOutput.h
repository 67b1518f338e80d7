#pragma once

#include "engine/OutputRouting.h"

#include <chrono>

// The output layer as the mixer sees it: notes when the finished frame is handed over.
class TimedOutput : public OutputRouting {
public:
    using Steady = std::chrono::steady_clock;
    void sendOutput() override
    {
        ++frames;
        lastFrameAt = Steady::now();
    }
    void openOutputDevice() override {}
    void closeOutputDevice() override {}
    void startOutputTick() override {}
    long frames = 0;
    Steady::time_point lastFrameAt;
};
