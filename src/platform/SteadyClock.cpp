#include "platform/SteadyClock.h"

#include <QThread>

SteadyClock::SteadyClock() { timer_.start(); }

std::int64_t SteadyClock::nowMs() const { return timer_.elapsed(); }

void SteadyClock::sleepMs(int ms) { QThread::msleep(ms > 0 ? ms : 0); }
