/*
 * Tests how RemoteActionRunner turns a batch of remote actions into console changes: channel
 * levels, grand master, crossfader, submasters, flashes, bumps, cues, fades, blackout and
 * command-line text. Each test builds a fresh Fixture that wires one Console to a RunConsole, a
 * SubmasterBank and a CommandLine, with a ManualClock and ScriptedDialogs, so fades move only when
 * a test advances the clock and calls tick. Results are read back from fader levels, submaster
 * levels, the output array or a RemoteStateReader.
 */
#include "command/CommandLine.h"
#include "engine/Console.h"
#include "engine/CueTable.h"
#include "playback/RunConsole.h"
#include "submasters/SubmasterBank.h"
#include "support/ManualClock.h"
#include "support/RecordingOutput.h"
#include "support/ScriptedDialogs.h"
#include "windows/RemoteActionRunner.h"
#include "windows/RemoteCommandTarget.h"
#include "windows/RemoteStateReader.h"

#include <QLocale>
#include <QSignalSpy>
#include <QTest>

namespace {

using K = RemoteAction::Kind;

// Eight channels, cues 1, 2, 2.5 and 3, the run console, a submaster bank laid out eight to a
// page, and the remote command line.
struct Fixture {
    Fixture()
    {
        // Every member is already built when this body runs, so the runner sees eight channels
        // only because these calls reach the shared console it holds.
        console.setNumChannels(8);
        console.resetFaderBank();
        console.setOutputRouting(&output);
        console.resetPatch();
        CueTable& table = console.cueTable();
        table.resetCueTable();
        std::vector<CueTable::Row> rows;
        // Each row is the cue number, a "0" field, a name and one level per channel: eight values
        // for eight channels, so cue 3 puts every channel at 30.
        for (const QStringList& cue : QList<QStringList>{{"1", "0", "One", "10", "10", "10", "10", "10", "10", "10", "10"},
                                                        {"2", "0", "Two", "20", "20", "20", "20", "20", "20", "20", "20"},
                                                        {"2.5", "0", "Half", "25", "25", "25", "25", "25", "25", "25", "25"},
                                                        {"3", "0", "Three", "30", "30", "30", "30", "30", "30", "30", "30"}})
            rows.push_back(CueTable::Row{std::vector<QString>(cue.begin(), cue.end()), false});
        table.replaceRows(rows);
        submasters.buildColumns(20000);
        submasters.layout(10545);
    }
    int levelA(int channel) const { return console.faderLevel(channel - 1); }
    // Scene B's faders sit after scene A's, so with eight channels, channel 2 of scene B is fader
    // index 8 + 2 - 1 = 9.
    int levelB(int channel) const { return console.faderLevel(console.numChannels() + channel - 1); }

    Console console;
    RecordingOutput output;
    ScriptedDialogs dialogs;
    ManualClock clock;
    // Members are built in declaration order, and each of these takes the ones above it, so
    // console, clock and dialogs must stay declared first and the runner last.
    RunConsole run{console, clock, dialogs};
    SubmasterBank submasters{console, dialogs};
    RemoteCommandTarget commandTarget{console, run, submasters};
    CommandLine commands{commandTarget};
    RemoteActionRunner runner{console, run, submasters, commands};
};

// Channels are 1-based and the level is a percent.
RemoteAction chan(RemoteScene scene, int channel, int level)
{
    return RemoteAction::channel(K::ChannelLevel, scene, channel, level);
}

} // namespace

class TestRemoteActionRunner : public QObject {
    Q_OBJECT
private slots:
    // Fixes number formatting and parsing to the C locale, so cue numbers such as "2.5" read the
    // same on any machine.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // A burst of levels is one mixer run, whatever it holds; actions that change nothing mix nothing.
    void aBatchOfLevelsIsMixedOnce()
    {
        Fixture f;
        QSignalSpy mixed(&f.console, &Console::levelsUpdated);
        // Channel 3 is sent 300 and channel 9 does not exist on eight channels; neither adds a
        // second mix. Submaster 2 lands in subLevel[1].
        f.runner.run({chan(RemoteScene::A, 1, 50), chan(RemoteScene::B, 2, 100), chan(RemoteScene::A, 3, 300),
                      chan(RemoteScene::A, 9, 50), RemoteAction::level(K::GrandMaster, 0, 255),
                      RemoteAction::level(K::Crossfader, 0, 0), RemoteAction::level(K::SubmasterLevel, 2, 128)});
        QCOMPARE(mixed.size(), 1);
        QCOMPARE(f.levelA(1), 50);
        QCOMPARE(f.levelB(2), 100);
        QCOMPARE(f.levelA(3), 100); // held at full
        QCOMPARE(f.console.subLevel[1], 128);
        QCOMPARE(f.submasters.scrollerValue(1), 127); // the column showing it follows
        QCOMPARE(f.console.dmxOut[1], 127);             // 50 % of Scene A, full grand master

        // Channel 0 and submaster 17 fall outside what is in use, so this batch changes nothing
        // and the spy count stays at 1.
        f.runner.run({chan(RemoteScene::A, 0, 50), RemoteAction::level(K::SubmasterLevel, 17, 255),
                      RemoteAction::level(K::Flash, 17, 0)});
        QCOMPARE(mixed.size(), 1);
    }

    // Live and blind follow the crossfader: the blind scene is the one the next Go brings up.
    void liveAndBlindFollowTheCrossfader()
    {
        Fixture f;
        // With the crossfader at 0, live is scene A and blind is scene B.
        f.runner.run({chan(RemoteScene::Live, 1, 40), chan(RemoteScene::Blind, 1, 60)});
        QCOMPARE(f.levelA(1), 40);
        QCOMPARE(f.levelB(1), 60);
        // The crossfader goes to 255 first in the same batch, so the later actions already find
        // scene B live.
        f.runner.run({RemoteAction::level(K::Crossfader, 0, 255), chan(RemoteScene::Live, 2, 70),
                      chan(RemoteScene::Blind, 2, 30)});
        QCOMPARE(f.levelB(2), 70);
        QCOMPARE(f.levelA(2), 30);
    }

    void cuesLoadByTheirNumberOrItsValue_data()
    {
        // An empty "loaded" means no cue loads and scene B keeps its marker.
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("loaded");
        QTest::newRow("as written") << "2.5" << "2.5";
        QTest::newRow("blanks") << " 3 " << "3";
        QTest::newRow("trailing zero") << "2.50" << "2.5";
        QTest::newRow("leading zero") << "02" << "2";
        QTest::newRow("unknown") << "7" << "";
        QTest::newRow("not a number") << "abc" << "";
        QTest::newRow("empty") << "" << "";
    }
    void cuesLoadByTheirNumberOrItsValue()
    {
        QFETCH(QString, sent);
        QFETCH(QString, loaded);
        Fixture f;
        // A marker that no cue number uses, so an untouched scene B can be told from a loaded one.
        f.console.sceneCueB = QStringLiteral("-");
        f.runner.run({RemoteAction::withText(K::LoadCue, sent, RemoteScene::Blind)});
        QCOMPARE(f.console.sceneCueB, loaded.isEmpty() ? QStringLiteral("-") : loaded);
        QCOMPARE(f.console.sceneCueA, QStringLiteral("1"));
    }

    // MSC GO with a cue: the cue into the dark scene, then the crossfade to it.
    void loadIntoTheDarkSceneThenGo()
    {
        Fixture f;
        // Actions run in list order: the cue loads, the fade time is set to 2 seconds, then Go
        // starts the crossfade.
        f.runner.run({RemoteAction::withText(K::LoadCue, QStringLiteral("3"), RemoteScene::Blind),
                      RemoteAction::withText(K::FadeTime, QStringLiteral("2")), RemoteAction::simple(K::Go)});
        QVERIFY(f.run.fadeRunning());
        // Advancing 2000 ms matches the 2-second fade, so one tick finishes it.
        f.clock.advance(2000);
        f.run.tick();
        QCOMPARE(f.console.crossfader(), 255);
        QCOMPARE(f.levelB(1), 30);
        QCOMPARE(f.console.dmxOut[1], 76); // 30 % of 255, halves to even
    }

    void blackoutOnOffAndToggle()
    {
        Fixture f;
        // Pairs of sent value and expected state: 1 sets, 0 clears, repeats change nothing, and -1
        // toggles, first on from off, then off again.
        const QList<std::pair<int, bool>> steps{{1, true}, {1, true}, {0, false}, {0, false}, {-1, true}, {-1, false}};
        for (const auto& [value, expected] : steps) {
            f.runner.run({RemoteAction::level(K::Blackout, 0, value)});
            QCOMPARE(f.console.blackout, expected);
        }
    }

    // A flash is full while held and returns to where its press found it; a release without a press
    // restores nothing, a second press keeps the first level.
    void flashReturnsToTheLevelItFound()
    {
        Fixture f;
        f.runner.run({RemoteAction::level(K::SubmasterLevel, 3, 40)});
        // The second press finds the submaster already at full; it must not replace the 40
        // remembered by the first.
        f.runner.run({RemoteAction::level(K::Flash, 3, 1), RemoteAction::level(K::Flash, 3, 1)});
        QCOMPARE(f.console.subLevel[2], 255);
        f.runner.run({RemoteAction::level(K::Flash, 3, 0)});
        QCOMPARE(f.console.subLevel[2], 40);
        // A release with no press pending leaves the level as it is.
        f.runner.run({RemoteAction::level(K::Flash, 3, 0)});
        QCOMPARE(f.console.subLevel[2], 40);
        // Submasters beyond those in use are left alone.
        f.runner.run({RemoteAction::level(K::Flash, 17, 1), RemoteAction::level(K::SubmasterLevel, 300, 9)});
        QCOMPARE(f.console.subLevel[16], 0);
    }

    void bumpIsFullWhileHeld()
    {
        Fixture f;
        f.runner.run({RemoteAction::channel(K::Bump, RemoteScene::A, 4, 1)});
        QCOMPARE(f.levelA(4), 100);
        // The release leaves channel 4 at 0, where the press found it.
        f.runner.run({RemoteAction::channel(K::Bump, RemoteScene::A, 4, 0)});
        QCOMPARE(f.levelA(4), 0);
    }

    // A remote command runs like a typed one, and shows no message box nobody is there to close.
    void commandsRunThroughTheCommandLine()
    {
        Fixture f;
        // Channels 1 and 3 change while channel 4 stays at 0, so the slash here names two
        // channels, not a range.
        f.runner.run({RemoteAction::withText(K::Command, QStringLiteral("1/3@70"))});
        QCOMPARE(f.levelA(1), 70);
        QCOMPARE(f.levelA(3), 70);
        QCOMPARE(f.levelA(4), 0);
        f.runner.run({RemoteAction::withText(K::Command, QStringLiteral("M1@50"))});
        QVERIFY(f.dialogs.messages.isEmpty());
        // The command's 50 % reaches submaster 1 as 127, and nothing passed through
        // ScriptedDialogs.
        QCOMPARE(f.console.subLevel[0], 127);
    }

    void holdResumeAndResetReachTheRunConsole()
    {
        Fixture f;
        // A 4-second fade, so after 2000 ms it is halfway when Hold arrives.
        f.run.setFadeTimeText(QStringLiteral("4"));
        f.runner.run({RemoteAction::simple(K::Go)});
        f.clock.advance(2000);
        f.run.tick();
        f.runner.run({RemoteAction::simple(K::Hold)});
        QVERIFY(f.run.fadeHeld());
        f.runner.run({RemoteAction::simple(K::Resume)});
        QVERIFY(f.run.fadeRunning());
        // Reset stops the fade, returns the crossfader to 0 and reloads cues 1 and 2 into scenes A
        // and B.
        f.runner.run({RemoteAction::simple(K::Reset)});
        QVERIFY(!f.run.fadeRunning());
        QCOMPARE(f.console.crossfader(), 0);
        QCOMPARE(f.console.sceneCueA, QStringLiteral("1"));
        QCOMPARE(f.console.sceneCueB, QStringLiteral("2"));
    }

    void theStateReadsWhatTheConsoleShows()
    {
        Fixture f;
        // Slot 5 is given to channel 2, which still keeps slot 2; channel 5 has no other slot.
        f.console.patch[5] = 2; // channel 2 also on slot 5, after its own slot 2
        f.runner.run({chan(RemoteScene::A, 2, 50), RemoteAction::level(K::GrandMaster, 0, 255),
                      RemoteAction::level(K::SubmasterLevel, 1, 200)});
        const RemoteState s = RemoteStateReader(f.console, f.run).read();
        QCOMPARE(int(s.sceneA.size()), 8);
        QCOMPARE(s.sceneA[1], 50);
        QCOMPARE(s.live[1], 50);
        QCOMPARE(s.live[4], 0); // channel 5 has no slot now
        // The reader sends sixteen submaster levels, the first being submaster 1 at 200.
        QCOMPARE(int(s.submasters.size()), 16);
        QCOMPARE(s.submasters[0], 200);
        QCOMPARE(s.grandMaster, 255);
        QCOMPARE(s.cueA, QStringLiteral("1"));
        QCOMPARE(s.cueB, QStringLiteral("2"));
    }
};

QTEST_MAIN(TestRemoteActionRunner)
#include "test_remoteactionrunner.moc"
