#include "windows/RemoteActionRunner.h"

#include "command/CommandLine.h"
#include "engine/Console.h"
#include "engine/CueTable.h"
#include "engine/Values.h"
#include "playback/CueTimingEdit.h"
#include "playback/RunConsole.h"
#include "submasters/SubmasterBank.h"

#include <QRegularExpression>
#include <algorithm>

RemoteActionRunner::RemoteActionRunner(Console& console, RunConsole& run, SubmasterBank& submasters,
                                       CommandLine& commands)
    : console_(console), run_(run), submasters_(submasters), commands_(commands)
{
}

void RemoteActionRunner::run(const RemoteActions& actions)
{
    bool mix = false;
    for (const RemoteAction& action : actions)
        mix = apply(action) || mix;
    if (mix)
        console_.updateLevels();
}

bool RemoteActionRunner::apply(const RemoteAction& action)
{
    using K = RemoteAction::Kind;
    switch (action.kind) {
    case K::Go: run_.go(); return false;
    case K::Back: run_.back(); return false;
    case K::Cut: run_.cut(); return false;
    case K::Hold: run_.hold(); return false;
    case K::Resume: run_.resume(); return false;
    case K::Reset: run_.topOfShow(); return false;
    case K::Blackout:
        // The run console's own toggle, so that its display and the mix follow as from its button.
        if (action.value < 0 || console_.blackout != (action.value != 0))
            run_.toggleBlackout();
        return false;
    case K::FadeTime: run_.setFadeTimeText(action.text); return false;
    case K::ChannelLevel: return setChannel(action.scene, action.index, std::clamp(action.value, 0, 100));
    case K::Bump: return setChannel(action.scene, action.index, action.value != 0 ? 100 : 0);
    case K::Crossfader:
        // A crossfader moved from outside blends every channel by it, as one moved at the desk.
        console_.channelCrossfadeOn = false;
        console_.setCrossfader(std::clamp(action.value, 0, 255));
        return true;
    case K::GrandMaster:
        console_.setGrandMaster(255 - std::clamp(action.value, 0, 255));
        return true;
    case K::SubmasterLevel: return submasters_.setSubmasterLevel(action.index - 1, action.value);
    case K::Flash: return flash(action.index - 1, action.value != 0);
    case K::LoadCue: loadCue(action.scene, action.text); return false;
    case K::Command: commands_.execute(action.text); return false;
    case K::CueTiming: cue_timing_edit::applyLine(console_, action.text); return false;
    }
    return false;
}

bool RemoteActionRunner::isSceneB(RemoteScene scene) const
{
    const bool bLive = run_.sceneBLive();
    switch (scene) {
    case RemoteScene::A: return false;
    case RemoteScene::B: return true;
    case RemoteScene::Live: return bLive;
    case RemoteScene::Blind: return !bLive;
    }
    return false;
}

int RemoteActionRunner::faderIndex(RemoteScene scene, int channel) const
{
    const int n = console_.numChannels();
    if (channel < 1 || channel > n)
        return -1;
    return (isSceneB(scene) ? n : 0) + channel - 1;
}

bool RemoteActionRunner::setChannel(RemoteScene scene, int channel, int level)
{
    const int index = faderIndex(scene, channel);
    if (index < 0)
        return false;
    console_.setFaderPosition(index, 100 - level);
    return true;
}

// Full while held, then back to the level it had when the first press came, as a flash button does.
bool RemoteActionRunner::flash(int sub, bool pressed)
{
    if (sub < 0 || sub >= console_.numSubmasters || sub >= Console::kSubmasterCapacity)
        return false;
    if (pressed) {
        flashSaved_.try_emplace(sub, console_.subLevel[std::size_t(sub)]);
        return submasters_.setSubmasterLevel(sub, 255);
    }
    const auto saved = flashSaved_.find(sub);
    if (saved == flashSaved_.end())
        return false; // a release without its press restores nothing
    const int level = saved->second;
    flashSaved_.erase(saved);
    return submasters_.setSubmasterLevel(sub, level);
}

// The cue table's own numbers are texts: "25.5" finds "25.5"; a number written another way
// ("25.50", "0.5" for ".5") finds the first cue of equal value.
void RemoteActionRunner::loadCue(RemoteScene scene, const QString& number)
{
    CueTable& table = console_.cueTable();
    QString cue = number.trimmed();
    if (cue.isEmpty())
        return;
    static const QRegularExpression plainNumber(QStringLiteral("^[+-]?([0-9]+[.]?[0-9]*|[.][0-9]+)$"));
    if (table.findCueRow(QString(cue)) < 0) {
        if (!plainNumber.match(cue).hasMatch())
            return;
        const double wanted = values::numericValue(cue);
        cue.clear();
        for (int row = 1; row <= table.rowCount(); ++row) {
            const QString& candidate = table.cell(row, 0);
            if (!candidate.trimmed().isEmpty() && values::numericValue(candidate) == wanted) {
                cue = candidate;
                break;
            }
        }
        if (cue.isEmpty())
            return;
    }
    if (isSceneB(scene))
        table.loadSceneB(cue);
    else
        table.loadSceneA(cue);
}
