#include "windows/ConsoleCommandTarget.h"

#include "engine/Console.h"
#include "playback/CueTimingEdit.h"
#include "playback/RunConsole.h"
#include "submasters/SubmasterBank.h"

#include <QCoreApplication>

ConsoleCommandTarget::ConsoleCommandTarget(Console& console, RunConsole& run, SubmasterBank& submasters)
    : console_(console), run_(run), submasters_(submasters)
{
}

int ConsoleCommandTarget::channelCount() const
{
    return console_.numChannels();
}

int ConsoleCommandTarget::crossfaderPosition() const
{
    return console_.crossfader();
}

void ConsoleCommandTarget::go()
{
    run_.go();
}

void ConsoleCommandTarget::setFadeTimeText(const QString& seconds)
{
    run_.setFadeTimeText(seconds);
}

void ConsoleCommandTarget::recordCue(CommandScene scene, const QString& cueNumber)
{
    console_.cueTable().recordCue(scene == CommandScene::A ? QStringLiteral("A") : QStringLiteral("B"),
                                  cueNumber, QString(), QString());
}

void ConsoleCommandTarget::loadCue(CommandScene scene, const QString& cueNumber)
{
    if (scene == CommandScene::A)
        console_.cueTable().loadSceneA(cueNumber);
    else
        console_.cueTable().loadSceneB(cueNumber);
}

void ConsoleCommandTarget::letPendingEventsRun()
{
    QCoreApplication::processEvents();
}

void ConsoleCommandTarget::setFaderPosition(CommandScene scene, int channel, int position)
{
    const int channels = console_.numChannels();
    if (channel < 1 || channel > channels)
        return;
    console_.setFaderPosition((scene == CommandScene::B ? channels : 0) + channel - 1, position);
}

void ConsoleCommandTarget::updateLevels()
{
    console_.updateLevels();
}

bool ConsoleCommandTarget::hasMaster(int master) const
{
    if (master == 0)
        return true;
    if (master < 1)
        return false;
    if (!windowShown())
        return master <= console_.numSubmasters;
    const int column = master - 1;
    return column < submasters_.columnCount() && submasters_.pageOffset() + column < console_.numSubmasters;
}

// No mixer run here: the output tick (every 50 ms) carries the new grand master out.
void ConsoleCommandTarget::setGrandMasterPosition(int position)
{
    console_.setGrandMaster(position);
}

void ConsoleCommandTarget::setSubmasterPosition(int master, int position)
{
    if (windowShown()) {
        submasters_.setScrollerValue(master - 1, position);
        return;
    }
    // Level = 255 - position, as the scroller reads it; one mixer run, as a scroller move makes.
    if (submasters_.setSubmasterLevel(master - 1, SubmasterBank::kZeroValue - position))
        console_.updateLevels();
}

void ConsoleCommandTarget::setChannelKinds(const std::vector<int>& channels,
                                           const ChannelKindSetting& setting)
{
    console_.editChannelKinds(channels, setting);
}

QString ConsoleCommandTarget::setCueTiming(const QString& line)
{
    return cue_timing_edit::applyLine(console_, line).message;
}
