#pragma once

#include "output/OutputDispatch.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <sys/resource.h>

// What the process took of one core while its event loop ran on its own for a while.
struct IdleShare {
    double cpuSeconds = 0;
    double wallSeconds = 0;
    double percentOfOneCore() const { return wallSeconds > 0 ? 100.0 * cpuSeconds / wallSeconds : 0; }
};

inline double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the event loop for `seconds` and measures the process's CPU time over that wall time.
inline IdleShare measureIdle(int seconds)
{
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    QElapsedTimer wall;
    const double cpuBefore = processCpuSeconds();
    wall.start();
    loop.exec();
    return IdleShare{processCpuSeconds() - cpuBefore, double(wall.nsecsElapsed()) / 1e9};
}

// The same with the console's 50 ms output tick running (and stopped again afterwards).
inline IdleShare measureIdleWithOutputTick(OutputDispatch& dispatch, int seconds)
{
    dispatch.startOutputTick();
    const IdleShare idle = measureIdle(seconds);
    dispatch.stopOutputTick();
    return idle;
}
