#pragma once

#include <cstdint>

// A monotonic clock: readings never jump back and do not wrap at midnight.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t nowMs() const = 0;
    // Blocks the calling thread (used only where the console must wait for a device).
    virtual void sleepMs(int ms) = 0;
};
