#pragma once

#include <cstdint>

// Microsecond timing for a signal the console shapes itself (the DMX break and the mark after it):
// a monotonic reading and a wait that returns no earlier than asked.
class MicroTimer {
public:
    virtual ~MicroTimer() = default;
    virtual std::int64_t nowUs() const = 0;
    virtual void waitUs(std::int64_t us) = 0;
};
