#include "platform/SteadyMicroTimer.h"

#include <chrono>
#include <thread>

std::int64_t SteadyMicroTimer::nowUs() const
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void SteadyMicroTimer::waitUs(std::int64_t us)
{
    const std::int64_t until = nowUs() + us;
    while (nowUs() < until)
        std::this_thread::sleep_for(std::chrono::microseconds(until - nowUs()));
}
