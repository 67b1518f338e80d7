#include "remote/RemoteAction.h"

#include <QStringList>

namespace {

QString kindName(RemoteAction::Kind kind)
{
    using K = RemoteAction::Kind;
    switch (kind) {
    case K::Go: return QStringLiteral("Go");
    case K::Back: return QStringLiteral("Back");
    case K::Cut: return QStringLiteral("Cut");
    case K::Hold: return QStringLiteral("Hold");
    case K::Resume: return QStringLiteral("Resume");
    case K::Blackout: return QStringLiteral("Blackout");
    case K::FadeTime: return QStringLiteral("FadeTime");
    case K::ChannelLevel: return QStringLiteral("ChannelLevel");
    case K::Crossfader: return QStringLiteral("Crossfader");
    case K::GrandMaster: return QStringLiteral("GrandMaster");
    case K::SubmasterLevel: return QStringLiteral("SubmasterLevel");
    case K::Bump: return QStringLiteral("Bump");
    case K::Flash: return QStringLiteral("Flash");
    case K::LoadCue: return QStringLiteral("LoadCue");
    case K::Command: return QStringLiteral("Command");
    case K::Reset: return QStringLiteral("Reset");
    case K::CueTiming: return QStringLiteral("CueTiming");
    }
    return QStringLiteral("?");
}

QString sceneName(RemoteScene scene)
{
    switch (scene) {
    case RemoteScene::A: return QStringLiteral("A");
    case RemoteScene::B: return QStringLiteral("B");
    case RemoteScene::Live: return QStringLiteral("Live");
    case RemoteScene::Blind: return QStringLiteral("Blind");
    }
    return QStringLiteral("?");
}

} // namespace

QString describe(const RemoteAction& action)
{
    using K = RemoteAction::Kind;
    const QString name = kindName(action.kind);
    switch (action.kind) {
    case K::Blackout:
    case K::Crossfader:
    case K::GrandMaster:
        return name + QLatin1Char(' ') + QString::number(action.value);
    case K::SubmasterLevel:
    case K::Flash:
        return name + QStringLiteral(" %1 %2").arg(action.index).arg(action.value);
    case K::ChannelLevel:
    case K::Bump:
        return name + QStringLiteral(" %1 %2 %3").arg(sceneName(action.scene)).arg(action.index).arg(action.value);
    case K::LoadCue:
        return name + QLatin1Char(' ') + sceneName(action.scene) + QLatin1Char(' ') + action.text;
    case K::FadeTime:
    case K::Command:
    case K::CueTiming:
        return name + QLatin1Char(' ') + action.text;
    default:
        return name;
    }
}

QString describe(const RemoteActions& actions)
{
    QStringList lines;
    for (const RemoteAction& action : actions)
        lines << describe(action);
    return lines.join(QLatin1Char('\n'));
}
