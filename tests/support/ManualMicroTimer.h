#pragma once

#include "platform/MicroTimer.h"

#include <vector>

// A microsecond timer the test advances; every wait advances it by the time asked and is recorded.
class ManualMicroTimer : public MicroTimer {
public:
    std::int64_t nowUs() const override { return now; }
    void waitUs(std::int64_t us) override
    {
        waits.push_back(us);
        now += us;
    }
    std::int64_t now = 0;
    std::vector<std::int64_t> waits;
};
