#pragma once

#include "platform/MicroTimer.h"

// MicroTimer on the steady clock. Waits sleep and then check the clock, so they never end early.
class SteadyMicroTimer : public MicroTimer {
public:
    std::int64_t nowUs() const override;
    void waitUs(std::int64_t us) override;
};
