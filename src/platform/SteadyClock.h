#pragma once

#include "platform/Clock.h"

#include <QElapsedTimer>

class SteadyClock : public Clock {
public:
    SteadyClock();
    std::int64_t nowMs() const override;
    void sleepMs(int ms) override;

private:
    QElapsedTimer timer_;
};
