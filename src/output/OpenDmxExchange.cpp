/*
 * Queues output-thread reports under a mutex, and the window thread swaps the whole queue out at
 * once.
 */
#include "output/OpenDmxExchange.h"

void OpenDmxExchange::report(const Report& report)
{
    {
        const std::lock_guard lock(mutex_);
        reports_.push_back(report);
    }
    if (wakeUp_)
        wakeUp_();
}

std::vector<OpenDmxExchange::Report> OpenDmxExchange::takeReports()
{
    std::vector<Report> taken;
    const std::lock_guard lock(mutex_);
    taken.swap(reports_);
    return taken;
}
