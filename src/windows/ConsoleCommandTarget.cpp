#include "windows/ConsoleCommandTarget.h"

#include "engine/Console.h"
#include "platform/DialogService.h"
#include "playback/RunConsole.h"
#include "submasters/SubmasterBank.h"

#include <QCoreApplication>

ConsoleCommandTarget::ConsoleCommandTarget(Console& console, RunConsole& run, SubmasterBank& submasters,
                                           DialogService& dialogs)
    : console_(console), run_(run), submasters_(submasters), dialogs_(dialogs)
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
    const int column = master - 1;
    return column >= 0 && column < submasters_.columnCount() &&
           submasters_.pageOffset() + column < console_.numSubmasters;
}

void ConsoleCommandTarget::showMessage(const QString& text)
{
    dialogs_.message(text);
}

// No mixer run here: the output tick (every 50 ms) carries the new grand master out.
void ConsoleCommandTarget::setGrandMasterPosition(int position)
{
    console_.setGrandMaster(position);
}

void ConsoleCommandTarget::setSubmasterPosition(int master, int position)
{
    submasters_.setScrollerValue(master - 1, position);
}
