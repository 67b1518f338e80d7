#include "playback/SplitFade.h"

#include "engine/Values.h"

#include <algorithm>

SplitFade::SplitFade(bool towardsB, std::vector<Channel> channels)
    : towardsB_(towardsB), channels_(std::move(channels))
{
}

// The crossfader's own arithmetic (see FadeCourse), on the channel's share of the time.
int SplitFade::positionAt(int channel, std::int64_t elapsedMs) const
{
    const Channel& c = channels_[std::size_t(channel)];
    const std::int64_t into = elapsedMs - c.delayMs;
    double f = 0;
    if (into >= c.timeMs)
        f = 1.0;
    else if (into > 0)
        f = double(into) / double(c.timeMs);
    const double from = c.from;
    const double position = values::floorOf(towardsB_ ? from + (255.0 - from) * f : from * (1.0 - f));
    return int(std::clamp(position, 0.0, 255.0));
}

bool SplitFade::fill(std::int64_t elapsedMs, std::uint8_t* positions, int count) const
{
    bool changed = false;
    const int n = std::min(count, channelCount());
    for (int i = 0; i < n; ++i) {
        const auto p = std::uint8_t(positionAt(i, elapsedMs));
        changed = changed || positions[i] != p;
        positions[i] = p;
    }
    return changed;
}
