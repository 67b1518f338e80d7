#include "output/FrameRateMeter.h"

void FrameRateMeter::sample(std::int64_t nowMs, std::uint64_t framesSent)
{
    samples_.push_back({nowMs, framesSent});
    // Keep one reading from a second ago or earlier as the start of the window.
    while (samples_.size() > 2 && samples_[1].ms <= nowMs - kWindowMs)
        samples_.pop_front();
}

double FrameRateMeter::framesPerSecond() const
{
    if (samples_.size() < 2)
        return 0;
    const Sample& first = samples_.front();
    const Sample& last = samples_.back();
    if (last.ms <= first.ms || last.frames < first.frames)
        return 0;
    return double(last.frames - first.frames) * 1000.0 / double(last.ms - first.ms);
}
