#pragma once

#include <QString>
#include <cstdint>

// The course of one timed crossfade: where the crossfader stands and what time left the run
// console shows, each a function of the time elapsed alone. The fade tick asks it when either
// next shows differently and sleeps until then, instead of waking every 10 ms to find the same
// position: a 20 s fade moves the crossfader 255 times and the tenths of the time left 200 times.
class FadeCourse {
public:
    // A fade from crossfader position `from` to 255 (towards Scene B) or to 0, in `fadeMs`.
    FadeCourse(int from, bool towardsB, std::int64_t fadeMs);

    // The crossfader position `elapsedMs` into the fade (the end of the fade from its time on).
    int positionAt(std::int64_t elapsedMs) const;
    // The time left as the run console shows it ("4.3", ".5", ".0").
    QString timeLeftAt(std::int64_t elapsedMs) const;
    // The first whole millisecond after `elapsedMs` at which the position or the time left shows
    // differently; the fade time when nothing changes before the end.
    std::int64_t nextChangeAfter(std::int64_t elapsedMs) const;
    std::int64_t fadeMs() const { return fadeMs_; }

private:
    double secondsLeftAt(std::int64_t elapsedMs) const;
    double tenthsLeftAt(std::int64_t elapsedMs) const;

    int from_;
    bool towardsB_;
    std::int64_t fadeMs_;
};
