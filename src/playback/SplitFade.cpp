#include "playback/SplitFade.h"

#include "engine/ChannelKinds.h"
#include "engine/Console.h"
#include "engine/Values.h"
#include "playback/CueTiming.h"

#include <algorithm>

SplitFade::SplitFade(bool towardsB, std::vector<Channel> channels)
    : towardsB_(towardsB), channels_(std::move(channels))
{
}

// Parameter channels take the up time whatever their values do: a colour or position change then
// moves with the rising channels (and a snapping one has jumped at the start anyway).
SplitFade SplitFade::forGo(const Console& console, const CueTiming& timing, double share, bool ownPositions)
{
    const auto scaled = [share](std::int32_t ms) { return std::int64_t(values::nearest(ms * share)); };
    const std::int64_t up[2] = {scaled(timing.upDelayMs), scaled(timing.upMs)};
    const std::int64_t down[2] = {scaled(timing.downDelayMs), scaled(timing.downMs)};
    const bool towardsB = console.fadeState == 1;
    const int n = console.numChannels();
    const int incoming = towardsB ? n : 0;
    const int outgoing = towardsB ? 0 : n;
    const ChannelKinds& kinds = console.channelKinds();
    std::vector<Channel> channels(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        Channel& c = channels[std::size_t(i)];
        const bool rises = console.faderLevel(incoming + i) >= console.faderLevel(outgoing + i) ||
                           kinds.kindAt(i) == ChannelKind::Parameter;
        const std::int64_t* part = rises ? up : down;
        c.from = ownPositions ? console.channelCrossfade[std::size_t(i)] : std::uint8_t(console.crossfader());
        c.delayMs = part[0];
        c.timeMs = part[1];
    }
    return SplitFade(towardsB, std::move(channels));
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
