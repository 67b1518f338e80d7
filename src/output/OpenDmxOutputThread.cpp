#include "output/OpenDmxOutputThread.h"

#include "output/OpenDmxOutputLoop.h"
#include "platform/MicroTimer.h"

#include <algorithm>
#if defined(__linux__)
#include <pthread.h>
#endif

OpenDmxOutputThread::OpenDmxOutputThread(OpenDmxOutputLoop& loop, MicroTimer& timer, Scheduling scheduling)
    : loop_(loop), timer_(timer), scheduling_(scheduling), thread_([this] { run(); })
{
}

OpenDmxOutputThread::~OpenDmxOutputThread()
{
    stop();
}

void OpenDmxOutputThread::stop()
{
    stopRequested_.store(true);
    if (thread_.joinable())
        thread_.join();
}

void OpenDmxOutputThread::run()
{
#if defined(__linux__)
    pthread_setname_np(pthread_self(), "lw-opendmx-out"); // as tools such as top and gdb show it
#endif
    if (scheduling_ == Scheduling::RealTimeIfPermitted)
        askForRealTime();
    while (!stopRequested_.load()) {
        const std::int64_t dueUs = loop_.step();
        for (std::int64_t now = timer_.nowUs(); now < dueUs && !stopRequested_.load(); now = timer_.nowUs())
            timer_.waitUs(std::min(dueUs - now, kWaitSliceUs));
    }
    loop_.finish();
}

void OpenDmxOutputThread::askForRealTime()
{
#if defined(__linux__)
    // The thread sleeps between frames and in the USB write, so it never holds a core for long.
    sched_param param{};
    param.sched_priority = kRealTimePriority;
    realTime_.store(pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0);
#endif
}
