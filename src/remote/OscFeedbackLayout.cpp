#include "remote/OscFeedbackLayout.h"

#include "remote/OscAddressMap.h"

#include <algorithm>
#include <array>

namespace {

using Kind = RemoteAction::Kind;

const std::array<QString, 7> kScalarNames{QStringLiteral("blackout"),     QStringLiteral("xfade"),
                                          QStringLiteral("gm"),           QStringLiteral("fading"),
                                          QStringLiteral("cue/a"),        QStringLiteral("cue/b"),
                                          QStringLiteral("fadetime/left")};
enum Scalar : std::size_t { Blackout, Xfade, Gm, Fading, CueA, CueB, TimeLeft };

const std::array<QString, 4> kChannelNames{QStringLiteral("chan"), QStringLiteral("scene/a"),
                                           QStringLiteral("scene/b"), QStringLiteral("live")};
enum ChannelItem : std::size_t { Chan, SceneA, SceneB, Live };

OscArgument percent(int level)
{
    return OscArgument::ofFloat(level / 100.0);
}
OscArgument dmx(int value)
{
    return OscArgument::ofFloat(value / 255.0);
}
OscArgument flag(bool on)
{
    return OscArgument::ofInt(on ? 1 : 0);
}

int at(const std::vector<int>& levels, std::size_t i)
{
    return i < levels.size() ? levels[i] : 0;
}

} // namespace

bool OscFeedbackLayout::fit(const RemoteState& state)
{
    const std::size_t channels = std::max({state.sceneA.size(), state.sceneB.size(), state.live.size()});
    const std::size_t submasters = state.submasters.size();
    if (!paths_.empty() && channels == channels_ && submasters == submasters_)
        return false;
    channels_ = channels;
    submasters_ = submasters;
    const QString prefix = OscAddressMap::kPrefix + QLatin1Char('/');
    paths_.clear();
    paths_.reserve(kScalarNames.size() + channels * kChannelNames.size() + submasters);
    for (const QString& name : kScalarNames)
        paths_.push_back(prefix + name);
    for (std::size_t c = 1; c <= channels; ++c)
        for (const QString& name : kChannelNames)
            paths_.push_back(prefix + name + QLatin1Char('/') + QString::number(c));
    for (std::size_t s = 1; s <= submasters; ++s)
        paths_.push_back(prefix + QStringLiteral("sub/") + QString::number(s));
    return true;
}

std::size_t OscFeedbackLayout::scalarCount() const
{
    return kScalarNames.size();
}

std::vector<OscArgument> OscFeedbackLayout::values(const RemoteState& state) const
{
    std::vector<OscArgument> v;
    v.reserve(paths_.size());
    v.push_back(flag(state.blackout));
    v.push_back(dmx(state.crossfader));
    v.push_back(dmx(state.grandMaster));
    v.push_back(flag(state.fadeRunning));
    v.push_back(OscArgument::ofString(state.cueA));
    v.push_back(OscArgument::ofString(state.cueB));
    v.push_back(OscArgument::ofString(state.fadeTimeLeft));
    const bool sceneBLive = state.sceneBLive;
    for (std::size_t c = 0; c < channels_; ++c) {
        v.push_back(percent(at(sceneBLive ? state.sceneB : state.sceneA, c)));
        v.push_back(percent(at(state.sceneA, c)));
        v.push_back(percent(at(state.sceneB, c)));
        v.push_back(percent(at(state.live, c)));
    }
    for (std::size_t s = 0; s < submasters_; ++s)
        v.push_back(dmx(at(state.submasters, s)));
    return v;
}

std::optional<OscFeedbackLayout::Shown> OscFeedbackLayout::shownAfter(const RemoteAction& action) const
{
    const auto channelItem = [&](ChannelItem item) -> std::optional<Shown> {
        if (action.index < 1 || std::size_t(action.index) > channels_)
            return std::nullopt;
        return Shown{kScalarNames.size() + (action.index - 1) * kChannelNames.size() + item,
                     percent(action.value)};
    };
    switch (action.kind) {
    case Kind::ChannelLevel:
        switch (action.scene) {
        case RemoteScene::Live:
            return channelItem(Chan);
        case RemoteScene::A:
            return channelItem(SceneA);
        case RemoteScene::B:
            return channelItem(SceneB);
        case RemoteScene::Blind:
            return std::nullopt;
        }
        return std::nullopt;
    case Kind::Crossfader:
        return Shown{Xfade, dmx(action.value)};
    case Kind::GrandMaster:
        return Shown{Gm, dmx(action.value)};
    case Kind::Blackout:
        return action.value < 0 ? std::nullopt
                                : std::optional<Shown>(Shown{Blackout, flag(action.value != 0)});
    case Kind::SubmasterLevel:
        if (action.index < 1 || std::size_t(action.index) > submasters_)
            return std::nullopt;
        return Shown{kScalarNames.size() + channels_ * kChannelNames.size() + (action.index - 1),
                     dmx(action.value)};
    default:
        return std::nullopt;
    }
}
