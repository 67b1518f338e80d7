#include "windows/ChannelKindMenu.h"

#include "engine/Console.h"
#include "engine/Values.h"
#include "platform/DialogService.h"

#include <QAction>
#include <cmath>

ChannelKindMenu::ChannelKindMenu(Console& console, DialogService& dialogs, int channel, QWidget* parent)
    : QMenu(parent), console_(console), dialogs_(dialogs), channel_(channel)
{
    setObjectName(QStringLiteral("mnuChannelKind"));
    setTitle(QStringLiteral("Channel %1").arg(channel));
    const ChannelKindSetting now = console.channelKind(channel);
    const auto choice = [this](const QString& text, const char* name, bool checked,
                               const ChannelKindSetting& setting) {
        QAction* action = addAction(text);
        action->setObjectName(QLatin1String(name));
        action->setCheckable(true);
        action->setChecked(checked);
        connect(action, &QAction::triggered, this,
                [this, setting] { console_.editChannelKinds(channel_, channel_, setting); });
        return action;
    };
    addSection(QStringLiteral("Channel %1: %2").arg(channel).arg(channel_kind::description(now)));
    choice(QStringLiteral("&Dimmer"), "actKindDimmer", now.kind == ChannelKind::Dimmer,
           ChannelKindSetting::dimmer());
    const bool nonDim = now.kind == ChannelKind::NonDim;
    choice(QStringLiteral("&Non-dim"), "actKindNonDim", nonDim,
           ChannelKindSetting::nonDim(nonDim ? now.threshold : ChannelKindSetting::kDefaultThreshold,
                                      nonDim && now.staysOnInBlackout));
    const bool parameter = now.kind == ChannelKind::Parameter;
    choice(QStringLiteral("&Parameter"), "actKindParameter", parameter,
           ChannelKindSetting::parameter(parameter && now.snap));
    addSeparator();
    if (nonDim) {
        choice(QStringLiteral("&Stays on in Blackout"), "actKindStaysOn", now.staysOnInBlackout,
               ChannelKindSetting::nonDim(now.threshold, !now.staysOnInBlackout));
        QAction* threshold = addAction(QStringLiteral("&Threshold (%1 %)...").arg(now.threshold));
        threshold->setObjectName(QStringLiteral("actKindThreshold"));
        connect(threshold, &QAction::triggered, this, &ChannelKindMenu::askThreshold);
    }
    if (parameter)
        choice(QStringLiteral("S&nap at Go"), "actKindSnap", now.snap,
               ChannelKindSetting::parameter(!now.snap));
    QAction* label = addAction(QStringLiteral("&Label..."));
    label->setObjectName(QStringLiteral("actChannelLabel"));
    connect(label, &QAction::triggered, this, [this] { emit labelChosen(channel_); });
}

void ChannelKindMenu::askThreshold()
{
    const ChannelKindSetting now = console_.channelKind(channel_);
    const QString answer = dialogs_.prompt(
        QStringLiteral("Level in percent (1 to 100) at which channel %1 switches on:").arg(channel_),
        QStringLiteral("Non-dim Threshold"), QString::number(now.threshold));
    if (answer.trimmed().isEmpty())
        return; // cancelled
    const double value = values::numericValue(answer);
    if (!(value >= 1 && value <= 100) || value != std::floor(value)) {
        dialogs_.message(QStringLiteral("The threshold is a whole percentage from 1 to 100."));
        return;
    }
    console_.editChannelKinds(channel_, channel_,
                              ChannelKindSetting::nonDim(int(value), now.staysOnInBlackout));
}
