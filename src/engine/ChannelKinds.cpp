#include "engine/ChannelKinds.h"

#include <algorithm>

namespace {
const ChannelKindSetting kDimmer;
}

void ChannelKinds::resize(int count)
{
    const auto n = std::size_t(std::max(count, 0));
    for (std::size_t i = n; i < settings_.size(); ++i)
        this->count(settings_[i], -1);
    settings_.resize(n);
    kinds_.resize(n, ChannelKind::Dimmer);
}

void ChannelKinds::reset()
{
    std::fill(settings_.begin(), settings_.end(), kDimmer);
    std::fill(kinds_.begin(), kinds_.end(), ChannelKind::Dimmer);
    nonDimmers_ = parameters_ = staysOn_ = 0;
}

const ChannelKindSetting& ChannelKinds::at(int channel) const
{
    if (channel < 1 || channel > count())
        return kDimmer;
    return settings_[std::size_t(channel - 1)];
}

void ChannelKinds::set(int channel, const ChannelKindSetting& setting)
{
    if (channel < 1 || channel > count())
        return;
    const auto i = std::size_t(channel - 1);
    count(settings_[i], -1);
    settings_[i] = setting.normalised();
    kinds_[i] = settings_[i].kind;
    count(settings_[i], +1);
}

std::vector<QString> ChannelKinds::letterMarks() const
{
    std::vector<QString> marks(settings_.size() + 1);
    if (allDimmers())
        return marks;
    for (std::size_t i = 0; i < settings_.size(); ++i)
        marks[i + 1] = channel_kind::mark(settings_[i]).left(1);
    return marks;
}

void ChannelKinds::count(const ChannelKindSetting& setting, int sign)
{
    if (setting.kind != ChannelKind::Dimmer)
        nonDimmers_ += sign;
    if (setting.kind == ChannelKind::Parameter)
        parameters_ += sign;
    if (setting.kind == ChannelKind::NonDim && setting.staysOnInBlackout)
        staysOn_ += sign;
}
