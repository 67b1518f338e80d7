#pragma once

#include <cstdint>
#include <deque>

// The rate at which frames actually went out over the last second, from a running count of frames
// sent that is read now and then (the output tick reads it twenty times a second).
class FrameRateMeter {
public:
    static constexpr std::int64_t kWindowMs = 1000;

    void sample(std::int64_t nowMs, std::uint64_t framesSent);
    // Frames per second between the oldest reading of the last second and the newest; 0 before
    // two readings some time apart.
    double framesPerSecond() const;
    void reset() { samples_.clear(); }

private:
    struct Sample {
        std::int64_t ms;
        std::uint64_t frames;
    };
    std::deque<Sample> samples_;
};
