#include "playback/FadeCourse.h"

#include "engine/Values.h"

#include <algorithm>
#include <cmath>

FadeCourse::FadeCourse(int from, bool towardsB, std::int64_t fadeMs)
    : from_(from), towardsB_(towardsB), fadeMs_(std::max<std::int64_t>(0, fadeMs))
{
}

int FadeCourse::positionAt(std::int64_t elapsedMs) const
{
    const double f = fadeMs_ == 0 ? 1.0 : double(elapsedMs) / double(fadeMs_);
    const double position = values::floorOf(towardsB_ ? from_ + (255.0 - from_) * f : from_ * (1.0 - f));
    return int(std::clamp(position, 0.0, 255.0));
}

double FadeCourse::secondsLeftAt(std::int64_t elapsedMs) const
{
    // Never below nothing when a tick comes late at the end.
    return double(std::max<std::int64_t>(0, fadeMs_ - elapsedMs)) / 1000.0;
}

QString FadeCourse::timeLeftAt(std::int64_t elapsedMs) const { return values::hashPointZero(secondsLeftAt(elapsedMs)); }

// The tenths that timeLeftAt() shows, rounded as it rounds them, without making the text.
double FadeCourse::tenthsLeftAt(std::int64_t elapsedMs) const { return std::round(secondsLeftAt(elapsedMs) * 10.0); }

// Both the position and the time left only ever move one way, so the moment anything first shows
// differently is found by halving the time up to the end.
std::int64_t FadeCourse::nextChangeAfter(std::int64_t elapsedMs) const
{
    elapsedMs = std::max<std::int64_t>(0, elapsedMs);
    if (elapsedMs >= fadeMs_)
        return fadeMs_;
    const int position = positionAt(elapsedMs);
    const double tenths = tenthsLeftAt(elapsedMs);
    const auto changed = [&](std::int64_t ms) { return positionAt(ms) != position || tenthsLeftAt(ms) != tenths; };
    std::int64_t same = elapsedMs;  // shows as at elapsedMs
    std::int64_t differs = fadeMs_; // changed, or the end of the fade
    while (differs - same > 1) {
        const std::int64_t middle = same + (differs - same) / 2;
        (changed(middle) ? differs : same) = middle;
    }
    return differs;
}
