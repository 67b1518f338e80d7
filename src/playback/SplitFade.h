#pragma once

#include <cstdint>
#include <vector>

class Console;
struct CueTiming;

// The channels of one Go with split times, each on its own course: a channel waits its delay, then
// moves from where it stood to the end of the fade's direction in its own time, on the same scale
// as the crossfader (0 all Scene A .. 255 all Scene B). A channel whose delay is 0 and whose time
// is the whole fade's stands where the crossfader stands at every moment, to the step.
class SplitFade {
public:
    struct Channel {
        std::uint8_t from = 0;
        std::int64_t delayMs = 0;
        std::int64_t timeMs = 0;
    };

    SplitFade() = default;
    SplitFade(bool towardsB, std::vector<Channel> channels);

    // The course of every channel of the console's Go (its fadeState gives the direction) by a
    // cue's timing: a channel whose level rises from the scene going out to the scene coming in
    // takes the up time and delay, one that falls the down ones, one that stays the up ones. Times
    // are scaled by `share`, the share of the whole way the crossfader has left. Each channel
    // starts from its own position in the console when `ownPositions`, else from the crossfader.
    static SplitFade forGo(const Console& console, const CueTiming& timing, double share, bool ownPositions);

    bool empty() const { return channels_.empty(); }
    int channelCount() const { return int(channels_.size()); }
    std::uint8_t from(int channel) const { return channels_[std::size_t(channel)].from; }
    // Channel i's position `elapsedMs` into the Go.
    int positionAt(int channel, std::int64_t elapsedMs) const;
    // Writes the first `count` channels' positions; true when any of them changed.
    bool fill(std::int64_t elapsedMs, std::uint8_t* positions, int count) const;

private:
    bool towardsB_ = true;
    std::vector<Channel> channels_;
};
