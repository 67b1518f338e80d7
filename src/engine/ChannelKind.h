#pragma once

#include <QString>
#include <cstdint>

// What a console channel drives, and so how the masters and the playback treat its level.
enum class ChannelKind : std::uint8_t {
    Dimmer,    // a lamp on a dimmer: blended, highest takes precedence, scaled by the masters
    NonDim,    // a switch (a relay, a hazer's power): full at or above its threshold, else off
    Parameter, // an attribute of a fixture (colour, gobo, pan): latest takes precedence, unscaled
};

// One channel's kind with the settings that belong to it. The default is a Dimmer, which mixes as
// every channel always has.
struct ChannelKindSetting {
    static constexpr int kDefaultThreshold = 50;

    ChannelKind kind = ChannelKind::Dimmer;
    // Non-dim: the level in percent (1..100) at and above which the switch is on.
    int threshold = kDefaultThreshold;
    // Non-dim: blackout leaves it on (a relay that powers moving lights).
    bool staysOnInBlackout = false;
    // Parameter: a Go jumps to the incoming value as its fade starts instead of fading to it.
    bool snap = false;

    bool isDimmer() const { return kind == ChannelKind::Dimmer; }
    // The setting with only the fields its kind uses (so that two equal behaviours compare equal).
    ChannelKindSetting normalised() const;
    bool operator==(const ChannelKindSetting&) const = default;

    static ChannelKindSetting dimmer() { return {}; }
    static ChannelKindSetting nonDim(int threshold = kDefaultThreshold, bool staysOnInBlackout = false);
    static ChannelKindSetting parameter(bool snap = false);
};

namespace channel_kind {

// The mark shown beside a channel's level: "" for a Dimmer, "N" (Non-dim, "N*" when it stays on in
// blackout), "P" (Parameter that fades), "S" (Parameter that snaps).
QString mark(const ChannelKindSetting& setting);
// Words for the operator: "Dimmer", "Non-dim 50 %", "Non-dim 50 %, stays on in blackout",
// "Parameter", "Parameter, snap".
QString description(const ChannelKindSetting& setting);

} // namespace channel_kind
