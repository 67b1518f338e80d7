#pragma once

#include "engine/ChannelKind.h"

#include <vector>

// The kind of every console channel (1..count), all Dimmers until the operator or a show says
// otherwise. Keeps counts of the other kinds so that the mixer can tell at once whether a show
// uses any: a show of Dimmers alone mixes on the path it always took.
class ChannelKinds {
public:
    int count() const { return int(settings_.size()); }
    // Channels that remain keep their kinds; added channels are Dimmers.
    void resize(int count);
    // Every channel a Dimmer.
    void reset();

    // Channel 1..count; any other channel reads as a Dimmer and is not set.
    const ChannelKindSetting& at(int channel) const;
    void set(int channel, const ChannelKindSetting& setting);
    // By 0-based index, for the mixer's loop (index < count()).
    ChannelKind kindAt(int index) const { return kinds_[std::size_t(index)]; }
    const ChannelKindSetting& settingAt(int index) const { return settings_[std::size_t(index)]; }

    bool allDimmers() const { return nonDimmers_ == 0; }
    // The one-letter mark of every channel (index 0 unused; "" for a Dimmer), for listings where a
    // column has room for one letter.
    std::vector<QString> letterMarks() const;
    int parameterCount() const { return parameters_; }
    // Channels that blackout does not switch off: Parameters and Non-dims that stay on.
    bool anyOutlivesBlackout() const { return parameters_ + staysOn_ > 0; }

    bool operator==(const ChannelKinds& other) const { return settings_ == other.settings_; }

private:
    void count(const ChannelKindSetting& setting, int sign);

    std::vector<ChannelKindSetting> settings_;
    std::vector<ChannelKind> kinds_; // the kinds alone, dense for the mixer
    int nonDimmers_ = 0;
    int parameters_ = 0;
    int staysOn_ = 0;
};
