#include "engine/ChannelKind.h"

#include <algorithm>

ChannelKindSetting ChannelKindSetting::normalised() const
{
    switch (kind) {
    case ChannelKind::Dimmer:
        return dimmer();
    case ChannelKind::NonDim:
        return nonDim(threshold, staysOnInBlackout);
    case ChannelKind::Parameter:
        return parameter(snap);
    }
    return dimmer();
}

ChannelKindSetting ChannelKindSetting::nonDim(int threshold, bool staysOnInBlackout)
{
    ChannelKindSetting setting;
    setting.kind = ChannelKind::NonDim;
    setting.threshold = std::clamp(threshold, 1, 100);
    setting.staysOnInBlackout = staysOnInBlackout;
    return setting;
}

ChannelKindSetting ChannelKindSetting::parameter(bool snap)
{
    ChannelKindSetting setting;
    setting.kind = ChannelKind::Parameter;
    setting.snap = snap;
    return setting;
}

namespace channel_kind {

QString mark(const ChannelKindSetting& setting)
{
    switch (setting.kind) {
    case ChannelKind::Dimmer:
        return {};
    case ChannelKind::NonDim:
        return setting.staysOnInBlackout ? QStringLiteral("N*") : QStringLiteral("N");
    case ChannelKind::Parameter:
        return setting.snap ? QStringLiteral("S") : QStringLiteral("P");
    }
    return {};
}

QString description(const ChannelKindSetting& setting)
{
    switch (setting.kind) {
    case ChannelKind::Dimmer:
        return QStringLiteral("Dimmer");
    case ChannelKind::NonDim:
        return QStringLiteral("Non-dim %1 %").arg(setting.threshold) +
               (setting.staysOnInBlackout ? QStringLiteral(", stays on in blackout") : QString());
    case ChannelKind::Parameter:
        return setting.snap ? QStringLiteral("Parameter, snap") : QStringLiteral("Parameter");
    }
    return {};
}

} // namespace channel_kind
