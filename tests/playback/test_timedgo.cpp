#include "CueListFixture.h"
#include "playback/RunConsole.h"

#include <QSignalSpy>
#include <QTest>

// Go with the timing a cue's fade cell holds beyond one fade time, stepped tick by tick on a fake
// clock: split up/down times, delays, follows, links and loops, Hold, and what Back, Cut and Go
// do to them.
namespace {

// Channel 1 rises, channel 2 falls, channels 3 and 4 stay from cue 1 to cue 2.
QList<QStringList> cuesWith(const QString& fade2, const QString& fade3 = QStringLiteral("1"),
                            const QString& fade1 = QStringLiteral("1"))
{
    return {{"1", fade1, "One", "0", "100", "50", "0"},
            {"2", fade2, "Two", "100", "0", "50", "0"},
            {"3", fade3, "Three", "0", "100", "0", "100"},
            {"4", "1", "Four", "40", "40", "40", "40"}};
}

struct Desk : CueListFixture {
    explicit Desk(const QList<QStringList>& cues) : CueListFixture(4, cues)
    {
        table().loadSceneA(QStringLiteral("1"));
        table().loadSceneB(QStringLiteral("2"));
        QObject::connect(&console, &Console::levelsUpdated, [this] { ++mixes; });
    }
    void tickAfter(int ms)
    {
        fakes.clock.advance(ms);
        run.tick();
    }
    // Ticks every 10 ms until `ms` have passed.
    void runFor(std::int64_t ms)
    {
        const std::int64_t until = fakes.clock.now + ms;
        while (fakes.clock.now < until)
            tickAfter(RunConsole::kTickMs);
    }
    int position(int channel) const
    {
        return console.channelCrossfadeOn ? console.channelCrossfade[std::size_t(channel - 1)]
                                          : console.crossfader();
    }
    QList<int> positions() const { return {position(1), position(2), position(3), position(4)}; }
    int dmx(int channel) const { return console.dmxOut[std::size_t(channel)]; }

    RunConsole run{console, fakes.clock, fakes.dialogs};
    int mixes = 0;
};

} // namespace

class TestTimedGo : public QObject {
    Q_OBJECT
private slots:
    // The rising channel takes the up time and the falling one the down time; the crossfader and
    // the time left follow the longest part, and the end is the plain blend again.
    void splitTimesAndDelaysRunEachChannelOnItsOwn_data()
    {
        QTest::addColumn<QString>("fade");
        QTest::addColumn<QList<int>>("atMs");
        QTest::addColumn<QList<int>>("rising");
        QTest::addColumn<QList<int>>("falling");
        QTest::addColumn<QList<int>>("crossfader");
        QTest::addColumn<QStringList>("timeLeft");
        QTest::newRow("up 2 down 4") << "2/4" << QList<int>{1000, 2000, 3000} << QList<int>{127, 255, 255}
                                     << QList<int>{63, 127, 191} << QList<int>{63, 127, 191}
                                     << QStringList{"3.0", "2.0", "1.0"};
        QTest::newRow("down waits 1 s")
            << "2 d0/1" << QList<int>{500, 1000, 2000} << QList<int>{63, 127, 255} << QList<int>{0, 0, 127}
            << QList<int>{42, 85, 170} << QStringList{"2.5", "2.0", "1.0"};
        QTest::newRow("up waits, down quick")
            << "2/1 d1/0" << QList<int>{500, 1500, 2500} << QList<int>{0, 63, 191}
            << QList<int>{127, 255, 255} << QList<int>{42, 127, 212} << QStringList{"2.5", "1.5", ".5"};
    }
    void splitTimesAndDelaysRunEachChannelOnItsOwn()
    {
        QFETCH(QString, fade);
        QFETCH(QList<int>, atMs);
        QFETCH(QList<int>, rising);
        QFETCH(QList<int>, falling);
        QFETCH(QList<int>, crossfader);
        QFETCH(QStringList, timeLeft);
        Desk desk(cuesWith(fade));
        QCOMPARE(desk.console.fadeTimeText, fade);
        QCOMPARE(QList<int>({desk.dmx(1), desk.dmx(2), desk.dmx(3)}), QList<int>({0, 255, 127}));
        desk.run.go();
        std::int64_t elapsed = 0;
        for (int k = 0; k < atMs.size(); ++k) {
            desk.runFor(atMs[k] - elapsed);
            elapsed = atMs[k];
            QCOMPARE(desk.position(1), rising[k]);
            QCOMPARE(desk.position(2), falling[k]);
            QCOMPARE(desk.position(3), rising[k]); // a level that stays takes the up time
            QCOMPARE(desk.console.crossfader(), crossfader[k]);
            QCOMPARE(desk.run.timeText(), timeLeft[k]);
        }
        // Full and out are exact wherever a channel stands at its end.
        if (rising.last() == 255)
            QCOMPARE(desk.dmx(1), 255);
        if (falling.last() == 255)
            QCOMPARE(desk.dmx(2), 0);
        desk.runFor(5000);
        QVERIFY(!desk.run.fadeRunning());
        QVERIFY(!desk.console.channelCrossfadeOn);
        QCOMPARE(desk.console.crossfader(), 255);
        QCOMPARE(QList<int>({desk.dmx(1), desk.dmx(2), desk.dmx(3)}), QList<int>({255, 0, 127}));
        QCOMPARE(desk.console.sceneCueA, QStringLiteral("3"));
    }

    // A cue without split times leaves every channel on the crossfader: the plain path.
    void plainCuesNeverSplit()
    {
        for (const QString fade : {"3", "3 f5", "3 >4", "3/3 d0"}) {
            Desk desk(cuesWith(fade));
            desk.run.go();
            desk.runFor(1500);
            QVERIFY2(!desk.console.channelCrossfadeOn, qPrintable(fade));
            QCOMPARE(desk.console.crossfader(), 127);
            QCOMPARE(desk.run.fadeTimeMs(), 3000);
        }
    }

    // The next Go comes by itself the follow time after the fade completed; a link loads its cue
    // into the dark scene instead of the next in order.
    void followGoesOnTimeAndLinkChoosesTheNextCue()
    {
        Desk desk(cuesWith(QStringLiteral("1 f2 >4")));
        desk.run.go();
        desk.runFor(1000);
        QVERIFY(!desk.run.fadeRunning() && desk.run.followPending());
        QCOMPARE(desk.console.sceneCueA, QStringLiteral("4"));
        desk.runFor(1990);
        QCOMPARE(desk.console.fadeState, 0);
        desk.tickAfter(10); // 2 s after the completion
        QCOMPARE(desk.console.fadeState, 2);
        QVERIFY(desk.run.fadeRunning() && !desk.run.followPending());
        desk.runFor(1000);
        QCOMPARE(desk.console.crossfader(), 0);
        QCOMPARE(desk.dmx(1), 102); // cue 4 at 40 %
        // Cue 4 has no follow: the desk waits for the operator.
        desk.runFor(10000);
        QVERIFY(!desk.run.followPending() && !desk.run.fadeRunning());
    }

    // Three cues that follow one another, the last linking back to the first: a chase that keeps
    // its beat (each step a 0.1 s fade and 0.2 s wait) round after round.
    void threeCueLoopRunsFiveRounds()
    {
        Desk desk(
            cuesWith(QStringLiteral("0.1 f0.2"), QStringLiteral("0.1 f0.2 >1"), QStringLiteral("0.1 f0.2")));
        QStringList live;
        QList<std::int64_t> at;
        QObject::connect(&desk.run, &RunConsole::fadeRunningChanged, [&](bool running) {
            if (!running) {
                live << (desk.console.crossfader() == 255 ? desk.console.sceneCueB : desk.console.sceneCueA);
                at << desk.fakes.clock.now;
            }
        });
        desk.run.go();
        desk.runFor(15 * 300 - 150);
        QCOMPARE(live.size(), 15);
        for (int k = 0; k < 15; ++k) {
            QCOMPARE(live[k], QString::number(k % 3 + 2 > 3 ? 1 : k % 3 + 2));
            QCOMPARE(at[k], 100 + 300 * std::int64_t(k));
        }
    }

    // Hold stops a split fade where each channel stands, Go carries on with the time it had left;
    // a held follow waits until resumed, then goes after the rest of its wait.
    void holdStopsAFadeAndItsFollowUntilGo()
    {
        Desk desk(cuesWith(QStringLiteral("2/4 f1")));
        desk.run.go();
        desk.runFor(1000);
        desk.run.hold();
        QVERIFY(desk.run.fadeHeld());
        const QList<int> held = desk.positions();
        desk.runFor(20000);
        QCOMPARE(desk.positions(), held);
        QCOMPARE(desk.run.timeText(), QStringLiteral("3.0"));
        desk.run.go();
        QVERIFY(!desk.run.fadeHeld());
        desk.runFor(1000);
        QCOMPARE(desk.positions(), (QList<int>{255, 127, 255, 255}));
        desk.runFor(2000);
        QVERIFY(desk.run.followPending());
        desk.runFor(500);
        desk.run.hold();
        desk.runFor(60000);
        QCOMPARE(desk.console.fadeState, 0);
        desk.run.resume();
        desk.runFor(490);
        QCOMPARE(desk.console.fadeState, 0);
        desk.tickAfter(10);
        QCOMPARE(desk.console.fadeState, 2);
    }

    // Back and Cut keep their meanings and end a follow that was waiting.
    void backAndCutCancelAFollow()
    {
        for (const bool useBack : {false, true}) {
            Desk desk(cuesWith(QStringLiteral("1 f1")));
            desk.run.go();
            desk.runFor(1500);
            QVERIFY(desk.run.followPending());
            useBack ? desk.run.back() : desk.run.cut();
            QVERIFY(!desk.run.followPending());
            desk.runFor(5000);
            QVERIFY(!desk.run.fadeRunning() && !desk.run.followPending());
            // Back returns to cue 1 in Scene A; Cut brings up cue 3, which waited in Scene A.
            QCOMPARE(desk.console.crossfader(), 0);
            QCOMPARE(desk.console.sceneCueA, useBack ? QStringLiteral("1") : QStringLiteral("3"));
            QCOMPARE(desk.dmx(2), useBack ? 255 : 255);
            QCOMPARE(desk.dmx(4), useBack ? 0 : 255);
        }
    }

    // Go during a split fade goes on from where every channel stands, never jumping, and ends
    // in the rest of the cue's time scaled to the way left.
    void goDuringASplitFadeGoesOnFromEachChannel()
    {
        Desk desk(cuesWith(QStringLiteral("2/4")));
        desk.run.go();
        desk.runFor(1000);
        QList<int> before = desk.positions();
        const int levelsBefore[2] = {desk.dmx(1), desk.dmx(2)};
        desk.run.go();
        QCOMPARE(desk.positions(), before);
        QCOMPARE(desk.run.fadeTimeMs(), 3012); // 4 s x (255 - 63) / 255
        desk.tickAfter(10);
        QVERIFY(desk.dmx(1) >= levelsBefore[0] && desk.dmx(2) <= levelsBefore[1]);
        for (int t = 10; t < 3012; t += 10) {
            const QList<int> now = desk.positions();
            for (int c = 0; c < 4; ++c)
                QVERIFY(now[c] >= before[c]);
            before = now;
            desk.tickAfter(10);
        }
        desk.tickAfter(10);
        QVERIFY(!desk.run.fadeRunning());
        QCOMPARE(desk.console.crossfader(), 255);
    }

    // A manual crossfader move is the plain blend of today; the running fade takes the channels
    // back on its next tick.
    void aManualMoveBlendsByTheCrossfader()
    {
        Desk desk(cuesWith(QStringLiteral("2/4")));
        desk.run.go();
        desk.runFor(1000);
        desk.run.moveCrossfader(200);
        QVERIFY(!desk.console.channelCrossfadeOn);
        desk.tickAfter(10);
        QVERIFY(desk.console.channelCrossfadeOn);
        QCOMPARE(desk.position(1), 128);
    }

    // Times beyond reason, links to nothing or to the cue itself, and follows of no time at all
    // never hang the desk nor flood the output.
    void badTimingIsHeldWithinBounds()
    {
        // A huge up time: the rising channel barely moves, and a Cut still ends the fade.
        {
            Desk desk(cuesWith(QStringLiteral("99999999999999/1")));
            desk.run.go();
            QCOMPARE(desk.run.fadeTimeMs(), 2147483647);
            desk.runFor(2000);
            QCOMPARE(desk.position(1), 0);
            QCOMPARE(desk.position(2), 255);
            desk.run.cut();
            desk.tickAfter(10);
            QVERIFY(!desk.run.fadeRunning());
            QCOMPARE(desk.dmx(1), 255);
        }
        // A negative time is outside the grammar: the leading number, a cut, as it always was.
        {
            Desk desk(cuesWith(QStringLiteral("-3/5")));
            desk.run.go();
            QCOMPARE(desk.run.fadeTimeMs(), 0);
            QVERIFY(!desk.console.channelCrossfadeOn);
        }
        // A link to a missing cue loads the next in order.
        {
            Desk desk(cuesWith(QStringLiteral("1 >99")));
            desk.run.go();
            desk.runFor(1100);
            QCOMPARE(desk.console.sceneCueA, QStringLiteral("3"));
        }
        // A cue that links to itself and follows at once, and a loop of three such cues: the same
        // looks again and again, each Go a tick period after the completion before it, and two
        // mixer runs a Go. The window's ticks come every 10 ms; even a tick every 1 ms gives no
        // more than one Go in 11 ms.
        for (const QString& loop : {QStringLiteral("0 f0 >2"), QStringLiteral("0 f0")})
            for (const int tickMs : {1, RunConsole::kTickMs}) {
                QList<QStringList> cues = cuesWith(loop, loop, loop);
                cues[2][1] = QStringLiteral("0 f0 >1");
                Desk desk(cues);
                int gos = 0;
                QObject::connect(&desk.run, &RunConsole::fadeRunningChanged, [&](bool r) { gos += r; });
                desk.run.go();
                const int most = 1000 / (tickMs + RunConsole::kTickMs) + 1;
                for (int ms = 0; ms < 1000; ms += tickMs)
                    desk.tickAfter(tickMs);
                QVERIFY2(gos >= most - 2 && gos <= most, qPrintable(QString::number(gos)));
                QVERIFY2(desk.mixes <= 2 * gos + 2, qPrintable(QString::number(desk.mixes)));
                desk.run.back();
                desk.runFor(1000);
                QVERIFY(!desk.run.fadeRunning() && !desk.run.followPending());
            }
    }
};

QTEST_MAIN(TestTimedGo)
#include "test_timedgo.moc"
