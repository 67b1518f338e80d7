#pragma once

#include "platform/Clock.h"

#include <functional>

// A clock the test advances; sleeping advances it too (and may run a hook, for instance a
// device emulator that answers while the console waits).
class ManualClock : public Clock {
public:
    std::int64_t nowMs() const override { return now; }
    void sleepMs(int ms) override
    {
        now += ms;
        if (onSleep)
            onSleep(ms);
    }
    void advance(std::int64_t ms) { now += ms; }
    std::int64_t now = 0;
    std::function<void(int)> onSleep;
};
