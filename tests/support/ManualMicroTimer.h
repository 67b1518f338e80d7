#pragma once

#include "platform/MicroTimer.h"

#include <atomic>

// A microsecond timer the test advances; every wait advances it by the time asked, at once. Safe
// to read and advance from several threads (the Open DMX output thread waits on it).
class ManualMicroTimer : public MicroTimer {
public:
    std::int64_t nowUs() const override { return now.load(); }
    void waitUs(std::int64_t us) override { now.fetch_add(us); }
    std::atomic<std::int64_t> now{0};
};
