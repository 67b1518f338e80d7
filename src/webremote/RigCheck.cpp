/*
 * Keeps the rig check's channel and level in range and, as a layer over the mixed frame, rewrites
 * every DMX slot. set and step take the channel count of the moment, and applyTo checks the
 * channel again against the console's own count, which may have changed since.
 */
#include "webremote/RigCheck.h"

#include "engine/Console.h"
#include "engine/Values.h"

#include <algorithm>

void RigCheck::set(bool on, int channel, int level, int channels)
{
    on_ = on;
    channel_ = std::clamp(channel, 1, std::max(1, channels));
    level_ = std::clamp(level, 0, 100);
}

void RigCheck::step(int by, int channels)
{
    const int n = std::max(1, channels);
    const int from = std::clamp(channel_, 1, n) - 1;
    // Adding n before the second % keeps C++'s negative remainder out. For example, with n = 12
    // and a step of -1 from channel 1: from = 0, (0 - 1) % 12 = -1, plus 12 gives 11, % 12 gives
    // 11, and plus 1 gives channel 12.
    channel_ = ((from + by) % n + n) % n + 1;
    on_ = true;
}

void RigCheck::applyTo(Console& console)
{
    if (!on_ || console.blackout)
        return;
    // The same percent-to-DMX factor as the mixer's, so that 100 is 255.
    const auto value = std::uint8_t(std::clamp(values::nearest(level_ * 2.55), 0.0, 255.0));
    // A channel past the console's count leaves every slot at 0.
    const bool exists = channel_ <= console.numChannels();
    for (int slot = 1; slot <= Console::kSlots; ++slot)
        console.dmxOut[std::size_t(slot)] =
            exists && console.patch[std::size_t(slot)] == channel_ ? value : std::uint8_t(0);
}

QString RigCheck::notice() const
{
    if (!on_)
        return {};
    QString text = QStringLiteral("Rig check: only channel %1 (at %2 %) is on stage").arg(channel_).arg(level_);
    if (!startedBy_.isEmpty())
        text += QStringLiteral(". Started from ") + startedBy_;
    return text + QLatin1Char('.');
}
