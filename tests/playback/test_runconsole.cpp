/*
 * Tests RunConsole, which runs the crossfade between Scene A and Scene B for Go, Cut, Back, Hold
 * and Resume and moves it on each timer tick, against a clock that the test sets. The Desk helper
 * builds it over four cues, with cue 1 in Scene A and cue 2 in Scene B. It advances fakes.clock
 * and then calls tick, so every crossfader position and time-left text can be traced to the
 * millisecond. A fade runs while fadeState is 1 (A to B) or 2 (B to A). When it completes, the
 * scene that went dark is loaded with the cue after the live one. Further cases cover parsing and
 * stepping the fade time box in several locales, blackout and the masters, and the load, save and
 * name prompts recorded by fakes.dialogs.
 */
#include "CueListFixture.h"
#include "playback/FadeCourse.h"
#include "playback/RunConsole.h"

#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <limits>

namespace {

// Four cues over four channels; cue 2 is the usual Scene B.
QList<QStringList> fourCues()
{
    // Levels are percentages of 255, truncated. Cue 1 in Scene A puts out 25, 51, 76 and 102, and
    // cue 2 in Scene B puts out 0, 127, 255 and 0.
    return {{"1", "3", "Warm", "10", "20", "30", "40"},
            {"2", "5", "Cold", "0", "50", "100", "0"},
            {"3", "2", "Blue", "100", "0", "33.5", ""},
            {"4", "1", "Last", "60", "60", "60", "60"}};
}

// A run console over the four cues with cue 1 in Scene A and cue 2 in Scene B, as a loaded show
// starts; the fade time box then holds cue 2's "5".
struct Desk : CueListFixture {
    explicit Desk(const QList<QStringList>& cues = fourCues()) : CueListFixture(4, cues)
    {
        // This runs after the run member is built, whose constructor resets the scenes to '1' and
        // '2'; an empty show keeps those labels.
        if (!cues.isEmpty()) {
            table().loadSceneA(QStringLiteral("1"));
            table().loadSceneB(QStringLiteral("2"));
        }
    }
    // Moves the clock on and delivers one tick.
    void tickAfter(int ms)
    {
        // The clock moves first, so the tick sees exactly ms more elapsed.
        fakes.clock.advance(ms);
        run.tick();
    }
    // Ticks every `step` ms until the fade completes (or `limitMs` passes); the clock time of the
    // completing tick.
    std::int64_t runToEnd(int step = RunConsole::kTickMs, std::int64_t limitMs = 60000)
    {
        // The limit keeps a fade that never ends from hanging the test. The result is the time of
        // the completing tick, or of the limit.
        const std::int64_t until = fakes.clock.now + limitMs;
        while (run.fadeRunning() && fakes.clock.now < until)
            tickAfter(step);
        return fakes.clock.now;
    }
    QList<int> levels(int count = 4) const
    {
        QList<int> out;
        for (int k = 1; k <= count; ++k)
            out << console.dmxOut[std::size_t(k)];
        return out;
    }
    // Built after the base class, so the console, clock and dialogs it takes already exist.
    RunConsole run{console, fakes.clock, fakes.dialogs};
};

// The default locale for one test, restored afterwards.
struct LocaleScope {
    // Restoring in the destructor also covers a failing QCOMPARE, which returns from the test
    // early.
    explicit LocaleScope(const QLocale& locale) : saved(QLocale()) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(saved); }
    QLocale saved;
};

constexpr std::int32_t kLongestMs = std::numeric_limits<std::int32_t>::max();

} // namespace

class TestRunConsole : public QObject {
    Q_OBJECT
private slots:
    void startsInTheInitialState()
    {
        CueListFixture fixture(4);
        // Both masters are moved before the run console exists; its constructor puts both back to
        // 0.
        fixture.console.setCrossfader(200);
        fixture.console.setGrandMaster(30);
        RunConsole run(fixture.console, fixture.fakes.clock, fixture.fakes.dialogs);
        QCOMPARE(fixture.console.crossfader(), 0);
        QCOMPARE(fixture.console.grandMaster(), 0);
        QCOMPARE(fixture.console.sceneCueA, QStringLiteral("1"));
        QCOMPARE(fixture.console.sceneCueB, QStringLiteral("2"));
        QVERIFY(fixture.console.sceneNameA.isEmpty() && fixture.console.sceneNameB.isEmpty());
        // '5' is the fade time box's starting text.
        QCOMPARE(fixture.console.fadeTimeText, QStringLiteral("5"));
        QVERIFY(run.timeText().isEmpty() && run.previousCue().isEmpty());
        QVERIFY(!run.fadeRunning());
        // A tick without a fade does nothing.
        run.tick();
        QVERIFY(run.timeText().isEmpty());
    }

    // The live side decides the direction: 0..4 is Scene A live, above 4 Scene B. The fade starts
    // where the crossfader stands and takes the share of the 5 s that its way is of the whole.
    void goFadesAwayFromTheLiveScene_data()
    {
        QTest::addColumn<int>("crossfader");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("fadeMs");
        QTest::addColumn<int>("firstPosition"); // on a tick 10 ms into the fade
        QTest::addColumn<int>("endPosition");
        QTest::addColumn<QString>("previousCue");
        QTest::addColumn<QString>("sceneA");
        QTest::addColumn<QString>("sceneB");
        QTest::newRow("at 0: A to B") << 0 << 1 << 5000 << 0 << 255 << "1"
                                      << "3"
                                      << "2";
        // 4 is still A live. 251 of 255 steps at 5 s take 5000 × 251 / 255 = 4921.6 ms, rounded to
        // 4922.
        QTest::newRow("at 4 Scene A is still live") << 4 << 1 << 4922 << 4 << 255 << "1"
                                                    << "3"
                                                    << "2";
        // 5 is B live. Its 5 steps back take 98 ms, and 10 ms in the crossfader stands at 5 − 255
        // × 10 / 5000 = 4.49, truncated to 4.
        QTest::newRow("at 5: B to A from 5") << 5 << 2 << 98 << 4 << 0 << "2"
                                             << "1"
                                             << "2";
        // 128 of 255 steps take 2509.8 ms, rounded to 2510.
        QTest::newRow("halfway by hand counts as B live") << 128 << 2 << 2510 << 127 << 0 << "2"
                                                          << "1"
                                                          << "2";
        QTest::newRow("at 255: B to A") << 255 << 2 << 5000 << 254 << 0 << "2"
                                        << "1"
                                        << "2";
    }
    void goFadesAwayFromTheLiveScene()
    {
        QFETCH(int, crossfader);
        QFETCH(int, state);
        QFETCH(int, fadeMs);
        QFETCH(int, firstPosition);
        QFETCH(int, endPosition);
        QFETCH(QString, previousCue);
        QFETCH(QString, sceneA);
        QFETCH(QString, sceneB);
        Desk desk;
        desk.run.moveCrossfader(crossfader);
        desk.run.go();
        QCOMPARE(desk.console.fadeState, state);
        QCOMPARE(desk.run.previousCue(), previousCue);
        QCOMPARE(desk.run.fadeTimeMs(), fadeMs);
        QVERIFY(desk.run.fadeRunning());
        // Timer1 is the run console's child timer and stays active only while a fade runs.
        QVERIFY(desk.run.findChild<QTimer*>(QStringLiteral("Timer1"))->isActive());

        desk.tickAfter(10);
        QCOMPARE(desk.console.crossfader(), firstPosition);
        const std::int64_t end = desk.runToEnd();
        QCOMPARE(end, std::int64_t((fadeMs + 9) / 10 * 10)); // the first 10 ms tick at or after the time
        QCOMPARE(desk.console.crossfader(), endPosition);
        QCOMPARE(desk.console.fadeState, 0);
        QVERIFY(!desk.run.findChild<QTimer*>(QStringLiteral("Timer1"))->isActive());
        // The scene that went dark holds the cue after the live one.
        QCOMPARE(desk.console.sceneCueA, sceneA);
        QCOMPARE(desk.console.sceneCueB, sceneB);
    }

    // From a crossfader left part-way, Go moves it on from there at the pace of a full fade: no
    // tick moves it by more than a 10 ms step of a 5 s fade, and it never turns back.
    void goFromPartWayMakesNoStep_data()
    {
        QTest::addColumn<int>("crossfader");
        QTest::addColumn<int>("halfwayMs");
        QTest::addColumn<int>("halfway");
        QTest::addColumn<QString>("timeLeft"); // shown at the halfway tick
        // From 1 the way is 254 steps over 4980 ms; 2490 ms covers 127 of them and reaches 128.
        QTest::newRow("1: on to Scene B") << 1 << 2490 << 128 << "2.5";
        // Below one second the time left drops its leading zero.
        QTest::newRow("5: back to Scene A") << 5 << 49 << 2 << ".0";
        QTest::newRow("127: back to Scene A") << 127 << 1245 << 63 << "1.2";
        QTest::newRow("250: back to Scene A") << 250 << 2451 << 125 << "2.5";
    }
    void goFromPartWayMakesNoStep()
    {
        QFETCH(int, crossfader);
        QFETCH(int, halfwayMs);
        QFETCH(int, halfway);
        QFETCH(QString, timeLeft);
        Desk desk;
        desk.run.moveCrossfader(crossfader);
        desk.run.go();
        desk.tickAfter(halfwayMs);
        QCOMPARE(desk.console.crossfader(), halfway);
        QCOMPARE(desk.run.timeText(), timeLeft);

        // The clock goes back to 0, so the second Go starts its timing fresh.
        desk.fakes.clock.now = 0;
        desk.run.go(); // again from where it stands now, over its way's share of the time
        // A tick at the same moment must leave the crossfader where it stood.
        desk.run.tick();
        QCOMPARE(desk.console.crossfader(), halfway);
        // Above kSceneALiveUpTo Scene B is live, so the fade heads for 0.
        const int end = crossfader > RunConsole::kSceneALiveUpTo ? 0 : 255;
        int last = halfway;
        while (desk.run.fadeRunning()) {
            desk.tickAfter(RunConsole::kTickMs);
            const int now = desk.console.crossfader();
            // Each tick moves by at most one step and never away from the end.
            QVERIFY2(std::abs(now - last) <= 1 && std::abs(end - now) <= std::abs(end - last),
                     qPrintable(QStringLiteral("%1 after %2").arg(now).arg(last)));
            last = now;
        }
        QCOMPARE(last, end);
    }

    void aFiveSecondFadeCountsDownAndFollowsTheClock()
    {
        Desk desk;
        desk.run.go();
        QStringList shown;
        QList<int> positions;
        // A tick straight after Go shows the full '5.0'; then 50 ticks of 100 ms make 51 readings.
        desk.run.tick();
        shown << desk.run.timeText();
        positions << desk.console.crossfader();
        while (desk.run.fadeRunning()) {
            desk.tickAfter(100);
            shown << desk.run.timeText();
            positions << desk.console.crossfader();
        }
        QCOMPARE(shown.size(), 51);
        QCOMPARE(shown.mid(0, 3), (QStringList{"5.0", "4.9", "4.8"}));
        QCOMPARE(shown.mid(48), (QStringList{".2", ".1", ".0"}));
        QCOMPARE(positions[25], 127); // Int(255 x 0.5)
        QCOMPARE(positions[1], 5);    // Int(255 x 0.02)
        QCOMPARE(positions.last(), 255);
        QVERIFY(std::is_sorted(positions.begin(), positions.end()));
        // The last run of the mixer put out Scene B alone, and the next cue is ready in Scene A.
        QCOMPARE(desk.levels(), (QList<int>{0, 127, 255, 0}));
        QCOMPARE(desk.console.sceneCueA, QStringLiteral("3"));
        // faderPosition holds 100 minus the level, so 100 % is position 0.
        QCOMPARE(desk.console.faderPosition(0), 0); // cue 3 has channel 1 at 100 %
        // The label keeps the last time shown.
        QCOMPARE(desk.run.timeText(), QStringLiteral(".0"));
    }

    // The timer sleeps until the crossfader or the time left next changes: following its waits
    // shows every change at the millisecond it falls due (or a tick period after the last mixer
    // run, for steps faster than that), and the mixer runs only when the crossfader moved.
    void ticksComeWhenTheStageChanges_data()
    {
        QTest::addColumn<int>("crossfader"); // where the fade starts
        QTest::addColumn<QString>("fadeTime");
        QTest::addColumn<int>("mixes"); // crossfader steps, one per tick at most
        QTest::newRow("20 s from 0") << 0 << "20" << 255;
        // From 200 back to 0 there are 200 steps, over 5000 × 200 / 255 ms.
        QTest::newRow("5 s from 200, Scene B to A") << 200 << "5" << 200;
        // 1 s over 255 steps is about 4 ms a step, faster than the 10 ms tick, so the 100 ticks
        // bound the mixer runs.
        QTest::newRow("1 s: steps faster than the tick") << 0 << "1" << 100;
        QTest::newRow("300 s") << 0 << "300" << 255;
    }
    void ticksComeWhenTheStageChanges()
    {
        QFETCH(int, crossfader);
        QFETCH(QString, fadeTime);
        QFETCH(int, mixes);
        Desk desk;
        desk.run.moveCrossfader(crossfader);
        desk.run.setFadeTimeText(fadeTime);
        desk.run.go();
        const std::int64_t start = desk.fakes.clock.now;
        // Built from the fade's start, direction and time, it gives the crossfader and time text
        // expected at any millisecond; each tick is compared against it.
        const FadeCourse course(crossfader, desk.console.fadeState == 1, desk.run.fadeTimeMs());
        const QTimer* timer = desk.run.findChild<QTimer*>(QStringLiteral("Timer1"));
        QSignalSpy mixed(&desk.console, &Console::levelsUpdated);
        std::int64_t last = 0;
        bool lastMixed = true; // the first tick comes a tick period after Go
        int ticks = 0;
        while (desk.run.fadeRunning()) {
            QVERIFY(timer->isActive());
            // The interval the run console chose is the wait until its next tick.
            const int wait = timer->interval();
            // After a mixer run the next tick is at least a tick period away; otherwise it may
            // come as soon as 1 ms later.
            QVERIFY2(wait >= (lastMixed ? RunConsole::kTickMs : 1), qPrintable(QString::number(last)));
            // Nothing would have shown differently before this tick, and something does at it,
            // unless the tick only keeps the pace of a tick period after a mixer run.
            if (!lastMixed || wait > RunConsole::kTickMs) {
                const auto shownAt = [&](std::int64_t ms) {
                    return std::pair(course.positionAt(ms), course.timeLeftAt(ms));
                };
                // Every millisecond before the tick would have shown what the last tick showed.
                for (std::int64_t ms = last + 1; ms < last + wait; ++ms)
                    QVERIFY2(shownAt(ms) == shownAt(last), qPrintable(QString::number(ms)));
                // The tick itself must show something new, unless it is the end of the fade.
                QVERIFY2(shownAt(last + wait) != shownAt(last) || last + wait >= course.fadeMs(),
                         qPrintable(QStringLiteral("%1 + %2").arg(last).arg(wait)));
            }
            const qsizetype before = mixed.size();
            // The clock moves by exactly the chosen wait, as a timer that fires on time would.
            desk.tickAfter(wait);
            last = desk.fakes.clock.now - start;
            // levelsUpdated firing during the tick means the mixer ran.
            lastMixed = mixed.size() > before;
            ++ticks;
            QCOMPARE(desk.console.crossfader(), course.positionAt(last));
            QCOMPARE(desk.run.timeText(), course.timeLeftAt(last));
            // A cap, so a timer that never stops fails the test instead of hanging it.
            QVERIFY(ticks < 10000);
        }
        QVERIFY(!timer->isActive());
        // The last tick lands exactly on the fade's full time.
        QCOMPARE(last, std::int64_t(desk.run.fadeTimeMs()));
        // Below 5 the fade went A to B and ends at 255.
        QCOMPARE(desk.console.crossfader(), crossfader < 5 ? 255 : 0);
        // One mixer run per step, and at the end those of the cue loaded into the dark scene.
        QVERIFY2(mixed.size() >= mixes && mixed.size() <= mixes + 2, qPrintable(QString::number(mixed.size())));
        // The tenths of the time left and the steps of the crossfader: no tick finds neither.
        QVERIFY2(ticks <= mixes + desk.run.fadeTimeMs() / 100 + 1, qPrintable(QString::number(ticks)));
    }

    // The fade ends within one tick of its time and the crossfader never steps back, however
    // unevenly the ticks come.
    void lateTicksOnlyMakeTheStepsCoarser_data()
    {
        QTest::addColumn<QList<int>>("gaps"); // repeated until the fade ends
        QTest::newRow("every 10 ms") << QList<int>{10};
        QTest::newRow("every 16 ms") << QList<int>{16};
        QTest::newRow("one slow tick in five") << QList<int>{10, 10, 10, 10, 90};
        QTest::newRow("a stall of 1.3 s") << QList<int>{10, 10, 1300, 10};
        QTest::newRow("every 37 ms") << QList<int>{37};
    }
    void lateTicksOnlyMakeTheStepsCoarser()
    {
        QFETCH(QList<int>, gaps);
        Desk desk;
        desk.run.go();
        int last = desk.console.crossfader();
        int gap = 0;
        // The gaps repeat in order until the fade reports that it has ended.
        for (qsizetype i = 0; desk.run.fadeRunning(); ++i) {
            gap = gaps[i % gaps.size()];
            desk.tickAfter(gap);
            QVERIFY2(desk.console.crossfader() >= last, qPrintable(QString::number(desk.fakes.clock.now)));
            last = desk.console.crossfader();
            // A 5 s fade must never run past 6 s of clock.
            QVERIFY(desk.fakes.clock.now <= 6000);
        }
        // It ends at or after 5000 ms, within one gap of it.
        QVERIFY(desk.fakes.clock.now >= 5000);
        QVERIFY(desk.fakes.clock.now - 5000 < gap);
        QCOMPARE(last, 255);
    }

    // Go during a fade keeps its direction and goes on from where the crossfader stands, timed
    // anew by the fade time now in the box.
    void goDuringAFadeGoesOnFromWhereItStands()
    {
        Desk desk;
        desk.run.moveCrossfader(255);
        desk.run.go();
        desk.tickAfter(3000);
        QCOMPARE(desk.console.crossfader(), 102); // Int(255 x 0.4)
        desk.run.setFadeTimeText(QStringLiteral("2"));
        desk.run.go();
        QCOMPARE(desk.console.fadeState, 2);
        QCOMPARE(desk.run.previousCue(), QStringLiteral("2"));
        QCOMPARE(desk.run.fadeTimeMs(), 800); // 102 of 255 steps at 2 s for all of them
        // A tick with no time passed keeps 102 and shows the new 0.8 s as '.8'.
        desk.tickAfter(0);
        QCOMPARE(desk.console.crossfader(), 102);
        QCOMPARE(desk.run.timeText(), QStringLiteral(".8"));
        // The 3000 ms already gone plus the new 800 ms end the fade at 3800.
        QCOMPARE(desk.runToEnd(100), std::int64_t(3800));
        QCOMPARE(desk.console.crossfader(), 0);
    }

    void cutHalfwayCompletesOnTheNextTick()
    {
        Desk desk;
        desk.run.go();
        // 2500 of 5000 ms is 255 × 0.5 = 127.5, truncated to 127.
        desk.tickAfter(2500);
        QCOMPARE(desk.console.crossfader(), 127);
        // Cut leaves the fade running; the next tick completes it even with no time passed.
        desk.run.cut();
        QVERIFY(desk.run.fadeRunning());
        desk.tickAfter(0);
        QCOMPARE(desk.console.crossfader(), 255);
        QCOMPARE(desk.run.timeText(), QStringLiteral(".0"));
        QVERIFY(!desk.run.fadeRunning());
        QCOMPARE(desk.console.fadeState, 0);
        QCOMPARE(desk.console.sceneCueA, QStringLiteral("3"));
        // Scene B alone: cue 2's levels.
        QCOMPARE(desk.levels(), (QList<int>{0, 127, 255, 0}));
    }

    void goAfterCutBeforeTheTickRestartsInstead()
    {
        Desk desk;
        desk.run.go();
        desk.tickAfter(2500);
        desk.run.cut();
        // A Go after a Cut that has not ticked yet replaces it with a fresh Go from where the
        // crossfader stands, so the tick holds 127.
        desk.run.go();
        desk.tickAfter(0);
        QCOMPARE(desk.console.crossfader(), 127);
        QVERIFY(desk.run.fadeRunning());
    }

    void cutFromIdleCutsToTheDarkScene()
    {
        Desk desk;
        // Cut with nothing running goes from the live Scene A towards B and records cue 1 as the
        // previous cue.
        desk.run.cut();
        QCOMPARE(desk.console.fadeState, 1);
        QCOMPARE(desk.run.previousCue(), QStringLiteral("1"));
        // It completes on this tick and loads cue 3 into the dark Scene A.
        desk.tickAfter(0);
        QCOMPARE(desk.console.crossfader(), 255);
        QCOMPARE(desk.console.sceneCueA, QStringLiteral("3"));
        QVERIFY(!desk.run.fadeRunning());
    }

    void backBeforeAnyGoCutsToWhatTheOtherSceneHolds()
    {
        Desk desk;
        // The time that passes before Back makes no difference: it completes on the next tick.
        desk.fakes.clock.advance(777);
        // With no previous cue yet, Back cuts to Scene B as it stands.
        desk.run.back();
        QCOMPARE(desk.console.fadeState, 1);
        QVERIFY(desk.run.previousCue().isEmpty());
        QCOMPARE(desk.console.sceneCueB, QStringLiteral("2")); // nothing was loaded
        desk.run.tick();
        QCOMPARE(desk.console.crossfader(), 255);
        QCOMPARE(desk.levels(), (QList<int>{0, 127, 255, 0}));
        QCOMPARE(desk.console.sceneCueA, QStringLiteral("3"));
    }

    void backDuringAFadeReturnsToWhereItStarted()
    {
        Desk desk;
        // Scene B takes cue 4 before the fade starts.
        desk.table().loadSceneB(QStringLiteral("4"));
        desk.run.setFadeTimeText(QStringLiteral("5"));
        desk.run.go();
        desk.tickAfter(2000);
        QCOMPARE(desk.console.crossfader(), 102);
        // Back reverses the fade's direction to B to A.
        desk.run.back();
        QCOMPARE(desk.console.fadeState, 2);
        // It completes on the next tick, at 0.
        desk.tickAfter(10);
        QCOMPARE(desk.console.crossfader(), 0);
        QVERIFY(!desk.run.fadeRunning());
        // Scene A's cue 1 stays live; the cue after it waits in Scene B.
        QCOMPARE(desk.console.sceneCueA, QStringLiteral("1"));
        QCOMPARE(desk.console.sceneCueB, QStringLiteral("2"));
        // Cue 1 alone: 10, 20, 30 and 40 % of 255, truncated.
        QCOMPARE(desk.levels(), (QList<int>{25, 51, 76, 102}));
    }

    // A held crossfade keeps its place while the clock runs on, and resumes with the time it had
    // left; holding or resuming when nothing runs changes nothing.
    void holdKeepsTheCrossfadeWhereItStandsUntilResumed()
    {
        Desk desk;
        // Resume and Hold with no fade running are ignored.
        desk.run.resume();
        desk.run.hold();
        QVERIFY(!desk.run.fadeHeld() && !desk.run.fadeRunning());

        desk.run.setFadeTimeText(QStringLiteral("5"));
        desk.run.go();
        desk.tickAfter(2000);
        QCOMPARE(desk.console.crossfader(), 102);
        desk.run.hold();
        QVERIFY(desk.run.fadeHeld() && !desk.run.fadeRunning());
        // A minute passes while the fade is held.
        desk.fakes.clock.advance(60000);
        desk.run.tick();
        QCOMPARE(desk.console.crossfader(), 102);
        // The time left stays at the 3 s it had when held.
        QCOMPARE(desk.run.timeText(), QStringLiteral("3.0"));

        desk.run.resume();
        QVERIFY(!desk.run.fadeHeld() && desk.run.fadeRunning());
        // Timing resumes from the held 2000 ms; the minute spent held does not count.
        desk.tickAfter(500); // 2.5 s of 5 s
        QCOMPARE(desk.console.crossfader(), 127);
        QCOMPARE(desk.runToEnd() - desk.fakes.clock.now, 0);
        QCOMPARE(desk.console.crossfader(), 255);
        QCOMPARE(desk.console.sceneCueA, QStringLiteral("3"));
    }

    void cutAndBackEndAHeldCrossfade()
    {
        for (const bool useBack : {false, true}) {
            Desk desk;
            desk.run.setFadeTimeText(QStringLiteral("5"));
            desk.run.go();
            desk.tickAfter(2000);
            desk.run.hold();
            if (useBack)
                desk.run.back();
            else
                desk.run.cut();
            // Either command clears the hold. Cut finishes at Scene B and Back returns to Scene A.
            QVERIFY(!desk.run.fadeHeld());
            desk.tickAfter(10);
            QVERIFY(!desk.run.fadeRunning());
            QCOMPARE(desk.console.crossfader(), useBack ? 0 : 255);
        }
    }

    void topOfShowPutsTheFirstCuesUpAndEndsEverything()
    {
        // The first row of a table may be empty; the first cue is the first row with a number.
        QList<QStringList> cues = fourCues();
        cues.prepend({"", "", "", "", "", "", ""});
        Desk desk(cues);
        desk.table().loadSceneA(QStringLiteral("3"));
        desk.table().loadSceneB(QStringLiteral("4"));
        desk.run.go();
        desk.tickAfter(1000);
        // Blackout is on and a fade is running; Top of Show clears both.
        desk.run.toggleBlackout();
        desk.run.topOfShow();
        QVERIFY(!desk.run.fadeRunning() && !desk.console.blackout);
        QCOMPARE(desk.console.fadeState, 0);
        QCOMPARE(desk.console.crossfader(), 0);
        // The first two numbered cues are loaded, skipping the blank row.
        QCOMPARE(desk.console.sceneCueA, QStringLiteral("1"));
        QCOMPARE(desk.console.sceneCueB, QStringLiteral("2"));
        QCOMPARE(desk.levels(), (QList<int>{25, 51, 76, 102}));
    }

    void backFromIdleReturnsToThePreviousCue()
    {
        Desk desk;
        desk.run.go();
        desk.runToEnd();
        QCOMPARE(desk.console.sceneCueA, QStringLiteral("3")); // B (cue 2) is live
        // Done twice to show that a second Back, once B is live again, lands on the same cues.
        for (int again = 0; again < 2; ++again) {
            desk.run.back();
            QCOMPARE(desk.console.sceneCueA, QStringLiteral("1")); // previousCue, unchanged
            desk.tickAfter(10);
            QCOMPARE(desk.console.crossfader(), 0);
            QCOMPARE(desk.console.sceneCueB, QStringLiteral("2"));
            QCOMPARE(desk.run.previousCue(), QStringLiteral("1"));
            QCOMPARE(desk.levels(), (QList<int>{25, 51, 76, 102}));
            desk.run.moveCrossfader(255); // B live again for the second Back
        }
    }

    void fadingOntoTheLastCueLoadsItAgain()
    {
        Desk desk;
        desk.table().loadSceneA(QStringLiteral("3"));
        desk.table().loadSceneB(QStringLiteral("4"));
        desk.run.go();
        desk.runToEnd();
        // No cue follows 4, so the dark Scene A is loaded with 4 again.
        QCOMPARE(desk.console.sceneCueA, QStringLiteral("4"));
        QCOMPARE(desk.console.sceneCueB, QStringLiteral("4"));
        const QList<int> last = desk.levels();
        desk.run.go();
        desk.tickAfter(500);
        QCOMPARE(desk.levels(), last); // two equal scenes
        desk.runToEnd();
        QCOMPARE(desk.console.crossfader(), 0);
        QCOMPARE(desk.console.sceneCueB, QStringLiteral("4"));
    }

    void aLiveCueNotInTheTableLoadsNothing()
    {
        Desk desk;
        // Scene B names a cue the table lacks. The fade still runs and ends, but nothing is loaded
        // into Scene A.
        desk.console.sceneCueB = QStringLiteral("99");
        desk.run.go();
        desk.runToEnd();
        QCOMPARE(desk.console.crossfader(), 255);
        QCOMPARE(desk.console.fadeState, 0);
        QCOMPARE(desk.console.sceneCueA, QStringLiteral("1"));

        Desk empty{QList<QStringList>{}}; // no show: the labels say 1 and 2, the table has no cues
        empty.run.go();
        empty.runToEnd();
        QCOMPARE(empty.console.fadeState, 0);
        QCOMPARE(empty.console.sceneCueA, QStringLiteral("1"));
        QCOMPARE(empty.console.sceneCueB, QStringLiteral("2"));
    }

    void aCueNumberWithBlanksInTheSceneLabelIsFound()
    {
        Desk desk;
        // Blanks around the label's number are ignored when the cue is looked up, and the label
        // keeps them.
        desk.console.sceneCueB = QStringLiteral(" 2 ");
        desk.run.cut();
        desk.run.tick();
        QCOMPARE(desk.console.sceneCueA, QStringLiteral("3"));
        QCOMPARE(desk.console.sceneCueB, QStringLiteral(" 2 "));
    }

    void fadeTimeTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("ms");
        QTest::newRow("5") << "5" << 5000;
        QTest::newRow("2.5") << "2.5" << 2500;
        QTest::newRow("blanks around") << " 4 " << 4000;
        // 0.0025 s is 2.5 ms and 0.0035 s is 3.5 ms; the halves round to the even millisecond.
        QTest::newRow("half a ms rounds to even, down") << "0.0025" << 2;
        QTest::newRow("half a ms rounds to even, up") << "0.0035" << 4;
        // The leading number is read and the rest is ignored.
        QTest::newRow("leading number") << "3s" << 3000;
        QTest::newRow("not a number is a cut") << "abc" << 0;
        QTest::newRow("empty is a cut") << "" << 0;
        QTest::newRow("negative is a cut") << "-3" << 0;
        QTest::newRow("nan is a cut") << "nan" << 0;
        QTest::newRow("beyond a Double") << "1e400" << int(kLongestMs);
        QTest::newRow("inf") << "inf" << int(kLongestMs);
        // 2147483.647 s is exactly the 32-bit maximum in ms; one millisecond more is held at it.
        QTest::newRow("just fits") << "2147483.647" << int(kLongestMs);
        QTest::newRow("one ms too long") << "2147483.648" << int(kLongestMs);
    }
    void fadeTimeTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, ms);
        Desk desk;
        desk.run.setFadeTimeText(text);
        desk.run.go();
        QCOMPARE(desk.run.fadeTimeMs(), ms);
        QCOMPARE(desk.console.fadeTimeText, text); // left as typed
        desk.run.tick();
        if (ms == 0) {
            // Completes on the first tick, as a cut.
            QVERIFY(!desk.run.fadeRunning());
            QCOMPARE(desk.console.crossfader(), 255);
        } else {
            QVERIFY(desk.run.fadeRunning());
            QCOMPARE(desk.console.crossfader(), 0);
        }
    }

    void theLongestFadeEndsWithoutOverflow()
    {
        Desk desk;
        desk.run.setFadeTimeText(QStringLiteral("1e400"));
        desk.run.go();
        // Half of the longest time in, the crossfader is at 127.
        desk.tickAfter(kLongestMs / 2);
        QCOMPARE(desk.console.crossfader(), 127);
        desk.tickAfter(kLongestMs);
        QVERIFY(!desk.run.fadeRunning());
        QCOMPARE(desk.console.crossfader(), 255);
        QCOMPARE(desk.run.timeText(), QStringLiteral(".0"));
    }

    void fadeTimeUpAndDown_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("up");
        QTest::addColumn<QString>("down");
        // Up and Down step by 0.5 s.
        QTest::newRow("5") << "5"
                           << "5.5"
                           << "4.5";
        QTest::newRow("5.5") << "5.5"
                             << "6"
                             << "5";
        // Down never goes below 0: 0.5, 0.2 and 0.1 all step to 0.
        QTest::newRow("0.5 down is 0") << "0.5"
                                       << "1"
                                       << "0";
        QTest::newRow("0 down stays 0") << "0"
                                        << "0.5"
                                        << "0";
        QTest::newRow("0.2 down is 0") << "0.2"
                                       << "0.7"
                                       << "0";
        QTest::newRow("a tenth") << "0.1"
                                 << "0.6"
                                 << "0";
        // Text that is not a number counts as 0 before stepping.
        QTest::newRow("not a number counts as 0") << "abc"
                                                  << "0.5"
                                                  << "0";
        QTest::newRow("empty") << ""
                               << "0.5"
                               << "0";
        QTest::newRow("negative counts as 0") << "-3"
                                              << "0.5"
                                              << "0";
        QTest::newRow("no upper limit") << "99999"
                                        << "99999.5"
                                        << "99998.5";
    }
    void fadeTimeUpAndDown()
    {
        QFETCH(QString, text);
        QFETCH(QString, up);
        QFETCH(QString, down);
        // The English locale makes the results use a decimal point.
        const LocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
        Desk desk;
        QSignalSpy told(&desk.console, &Console::runDisplayChanged);
        desk.run.setFadeTimeText(text);
        desk.run.fadeTimeUp();
        QCOMPARE(desk.console.fadeTimeText, up);
        desk.run.setFadeTimeText(text);
        desk.run.fadeTimeDown();
        QCOMPARE(desk.console.fadeTimeText, down);
        // Each step tells the display that it changed.
        QVERIFY(told.count() >= 2);
    }

    void aHugeFadeTimeStepsWithoutFailing()
    {
        Desk desk;
        desk.run.setFadeTimeText(QStringLiteral("1e400"));
        // Stepping up from a time held at the longest still writes some text, and Go reads that
        // text as the longest again.
        desk.run.fadeTimeUp();
        QVERIFY(!desk.console.fadeTimeText.isEmpty());
        desk.run.go();
        QCOMPARE(desk.run.fadeTimeMs(), kLongestMs);
        desk.run.setFadeTimeText(QStringLiteral("inf"));
        desk.run.fadeTimeDown();
        desk.run.go();
        QCOMPARE(desk.run.fadeTimeMs(), kLongestMs);
    }

    // The box is read and written with the user's decimal separator; cue fade times from a show
    // file, which always uses ".", read the same.
    void fadeTimeInALocaleWithADecimalComma()
    {
        const LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
        Desk desk;
        desk.run.setFadeTimeText(QStringLiteral("5"));
        desk.run.fadeTimeUp();
        // German output uses the decimal comma.
        QCOMPARE(desk.console.fadeTimeText, QStringLiteral("5,5"));
        desk.run.go();
        QCOMPARE(desk.run.fadeTimeMs(), 5500);
        desk.run.fadeTimeUp();
        // 5,5 + 0,5 is a whole number and is written without decimals.
        QCOMPARE(desk.console.fadeTimeText, QStringLiteral("6"));
        // A point is also read as decimal, so '2.5' is 2.5 s under the German locale.
        desk.run.setFadeTimeText(QStringLiteral("2.5"));
        desk.run.go();
        QCOMPARE(desk.run.fadeTimeMs(), 2500);
        desk.run.fadeTimeDown();
        QCOMPARE(desk.console.fadeTimeText, QStringLiteral("2"));
    }

    // A fade time never reads a group separator: a German "2.500" is two and a half seconds, not
    // forty minutes, and a French "2 500" is not 2,500 s either.
    void fadeTimeNeverReadsAGroupSeparator_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("ms");
        const QString narrowNoBreak = QString(QChar(0x202F));
        const QString noBreak = QString(QChar(0x00A0));
        QTest::newRow("de comma") << "de_DE" << "2,5" << 2500;
        QTest::newRow("de point") << "de_DE" << "2.5" << 2500;
        // In German '.' groups digits, yet here it is read as a decimal point.
        QTest::newRow("de point, three digits") << "de_DE" << "2.500" << 2500;
        QTest::newRow("de point, whole") << "de_DE" << "1.000" << 1000;
        // The point is decimal, so the comma ends the leading number: 1 s.
        QTest::newRow("de grouped with a comma") << "de_DE" << "1.000,5" << 1000;
        QTest::newRow("de leading number") << "de_DE" << "1,5s" << 1500;
        // A blank ends the number, so '2 500' reads as 2 s.
        QTest::newRow("de blank") << "de_DE" << "2 500" << 2000;
        QTest::newRow("fr comma") << "fr_FR" << "2,5" << 2500;
        QTest::newRow("fr point") << "fr_FR" << "2.5" << 2500;
        QTest::newRow("fr point, three digits") << "fr_FR" << "2.500" << 2500;
        // The narrow and ordinary no-break spaces, which French uses to group digits, also end the
        // number.
        QTest::newRow("fr narrow no-break group") << "fr_FR" << "2" + narrowNoBreak + "500" << 2000;
        QTest::newRow("fr no-break group") << "fr_FR" << "2" + noBreak + "500" << 2000;
        QTest::newRow("fr blank") << "fr_FR" << "2 500" << 2000;
        QTest::newRow("fr grouped with a comma") << "fr_FR" << "2" + narrowNoBreak + "500,5" << 2000;
        QTest::newRow("en comma group") << "en_US" << "2,500" << 2000;
        QTest::newRow("en point") << "en_US" << "2.500" << 2500;
    }
    void fadeTimeNeverReadsAGroupSeparator()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(int, ms);
        const LocaleScope scope{QLocale(locale)};
        Desk desk;
        desk.run.setFadeTimeText(text);
        desk.run.go();
        QCOMPARE(desk.run.fadeTimeMs(), ms);
    }

    void blackoutTwiceReturnsToTheMix()
    {
        Desk desk;
        // One mixer run puts out Scene A's cue 1.
        desk.console.updateLevels();
        const QList<int> mixed = desk.levels();
        QCOMPARE(mixed, (QList<int>{25, 51, 76, 102}));
        QSignalSpy told(&desk.console, &Console::runDisplayChanged);
        desk.run.toggleBlackout();
        QVERIFY(desk.console.blackout);
        QCOMPARE(desk.levels(), (QList<int>{0, 0, 0, 0}));
        desk.run.toggleBlackout();
        QVERIFY(!desk.console.blackout);
        QCOMPARE(desk.levels(), mixed);
        // Each toggle tells the display once.
        QCOMPARE(told.count(), 2);
    }

    void mastersMovedByTheOperatorRunTheMixer()
    {
        Desk desk;
        // A grand master at 255 puts every output at 0; at 0 the mix passes through.
        desk.run.moveGrandMaster(255);
        QCOMPARE(desk.levels(), (QList<int>{0, 0, 0, 0}));
        desk.run.moveGrandMaster(0);
        desk.run.moveCrossfader(255);
        QCOMPARE(desk.levels(), (QList<int>{0, 127, 255, 0}));
        // Held within 0..255.
        desk.run.moveCrossfader(300);
        QCOMPARE(desk.console.crossfader(), 255);
        desk.run.moveGrandMaster(-4);
        QCOMPARE(desk.console.grandMaster(), 0);
        // A move during a fade is overridden on the next tick.
        desk.run.moveCrossfader(0);
        desk.run.go();
        desk.tickAfter(2500);
        desk.run.moveCrossfader(10);
        desk.tickAfter(10);
        // The tick at 2510 ms puts the crossfader back on the fade's course: 255 × 2510 / 5000 =
        // 128.01, truncated to 128.
        QCOMPARE(desk.console.crossfader(), 128);
    }

    void loadScenePrompts_data()
    {
        QTest::addColumn<bool>("sceneB");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("loaded"); // the scene's cue number afterwards
        QTest::newRow("A: cue 3") << false << "3"
                                  << "Load cue"
                                  << "3";
        QTest::newRow("B: cue 3") << true << "3"
                                  << "Load Cue"
                                  << "3";
        QTest::newRow("A: blanks around") << false << " 4 "
                                          << "Load cue"
                                          << "4";
        QTest::newRow("A: cancelled") << false << ""
                                      << "Load cue"
                                      << "1";
        QTest::newRow("B: cancelled") << true << ""
                                      << "Load Cue"
                                      << "2";
        // A cue that is not in the table loads nothing and leaves the scene's number as it was.
        QTest::newRow("A: not in the table") << false << "9"
                                             << "Load cue"
                                             << "1";
        QTest::newRow("B: 5.0 is not 5") << true << "2.0"
                                         << "Load Cue"
                                         << "2";
    }
    void loadScenePrompts()
    {
        QFETCH(bool, sceneB);
        QFETCH(QString, answer);
        QFETCH(QString, title);
        QFETCH(QString, loaded);
        Desk desk;
        // Row 4 is current, so the prompt proposes cue 4.
        desk.table().setCurrentCell(4, 2);
        desk.fakes.dialogs.promptAnswers.push_back(answer);
        const QString fadeBefore = desk.console.fadeTimeText;
        desk.run.loadScene(sceneB ? RunConsole::Scene::B : RunConsole::Scene::A);
        QCOMPARE(desk.fakes.dialogs.prompts, QStringList{"Cue Number: "});
        QCOMPARE(desk.fakes.dialogs.promptTitles, QStringList{title});
        QCOMPARE(desk.fakes.dialogs.promptProposals, QStringList{"4"}); // the current row's cue
        QCOMPARE(sceneB ? desk.console.sceneCueB : desk.console.sceneCueA, loaded);
        // A load that is cancelled or finds no cue must leave the fade time box as it was.
        const bool didLoad = loaded != (sceneB ? "2" : "1");
        if (!didLoad)
            QCOMPARE(desk.console.fadeTimeText, fadeBefore);
        // No case shows a message, not even a cue missing from the table.
        QVERIFY(desk.fakes.dialogs.messages.isEmpty());
    }

    void saveScenePrompts_data()
    {
        QTest::addColumn<bool>("sceneB");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("recorded");
        QTest::newRow("A as new cue 7") << false << "7" << true;
        QTest::newRow("B as new cue 7") << true << "7" << true;
        QTest::newRow("A over cue 3") << false << "3" << true;
        QTest::newRow("cancelled") << false << "" << false;
        QTest::newRow("blanks alone are no cue number") << true << "   " << false;
    }
    void saveScenePrompts()
    {
        QFETCH(bool, sceneB);
        QFETCH(QString, answer);
        QFETCH(bool, recorded);
        Desk desk;
        // Cleared so that only a recorded cue can set it.
        desk.console.showChanged = false;
        // The fade time box and the scene's name become the new cue's Fade and Title.
        desk.run.setFadeTimeText(QStringLiteral("4.5"));
        desk.fakes.dialogs.promptAnswers.push_back(QStringLiteral("Finale"));
        desk.run.nameScene(sceneB ? RunConsole::Scene::B : RunConsole::Scene::A);
        // Row 2 is current, so '2' is proposed.
        desk.table().setCurrentCell(2, 0);
        desk.fakes.dialogs.promptAnswers.push_back(answer);
        const QStringList before = desk.cueNumbers();
        desk.run.saveScene(sceneB ? RunConsole::Scene::B : RunConsole::Scene::A);

        QCOMPARE(desk.fakes.dialogs.prompts.last(), QStringLiteral("Save as Cue Number: "));
        QCOMPARE(desk.fakes.dialogs.promptTitles.last(), QStringLiteral("Record Cue"));
        QCOMPARE(desk.fakes.dialogs.promptProposals.last(), QStringLiteral("2"));
        QCOMPARE(desk.console.showChanged, recorded);
        // Cancelled or blank: the table and the scene's cue number stay unchanged.
        if (!recorded) {
            QCOMPARE(desk.cueNumbers(), before);
            QCOMPARE(sceneB ? desk.console.sceneCueB : desk.console.sceneCueA, sceneB ? "2" : "1");
            return;
        }
        // The scene now carries the saved cue's number; '3' overwrites cue 3's row.
        QCOMPARE(sceneB ? desk.console.sceneCueB : desk.console.sceneCueA, answer);
        const int row = desk.rowOf(answer);
        QVERIFY(row > 0);
        QCOMPARE(desk.table().cell(row, 1), QStringLiteral("4.5"));
        QCOMPARE(desk.table().cell(row, 2), QStringLiteral("Finale"));
        // The scene's levels: cue 1 (10, 20, 30, 40) in A, cue 2 (0, 50, 100, 0) in B.
        const QStringList levels =
            sceneB ? QStringList{"0", "50", "100", "0"} : QStringList{"10", "20", "30", "40"};
        for (int c = 0; c < 4; ++c)
            QCOMPARE(desk.table().cell(row, 3 + c), levels[c]);
    }

    void nameScenePrompts()
    {
        Desk desk;
        desk.fakes.dialogs.promptAnswers = {QStringLiteral("Sunrise"), QString()};
        desk.run.nameScene(RunConsole::Scene::A);
        QCOMPARE(desk.console.sceneNameA, QStringLiteral("Sunrise"));
        desk.run.nameScene(RunConsole::Scene::A); // cancelled
        QCOMPARE(desk.console.sceneNameA, QStringLiteral("Sunrise"));
        QCOMPARE(desk.fakes.dialogs.prompts,
                 (QStringList{"Enter a name for this scene:", "Enter a name for this scene:"}));
        QCOMPARE(desk.fakes.dialogs.promptTitles, (QStringList{"Scene A", "Scene A"}));
        // Each prompt proposes the scene's current name: cue 1's title 'Warm', then 'Sunrise'.
        QCOMPARE(desk.fakes.dialogs.promptProposals, (QStringList{"Warm", "Sunrise"}));

        desk.fakes.dialogs.promptAnswers = {QStringLiteral("Night")};
        desk.run.nameScene(RunConsole::Scene::B);
        QCOMPARE(desk.fakes.dialogs.promptTitles.last(), QStringLiteral("Scene B"));
        QCOMPARE(desk.console.sceneNameB, QStringLiteral("Night"));
        // A cue loaded into the scene brings its own title.
        desk.table().loadSceneB(QStringLiteral("3"));
        QCOMPARE(desk.console.sceneNameB, QStringLiteral("Blue"));
    }

    // A console started afresh (a new channel count) sets fadeState to 0: a crossfade still
    // running ends there, where the crossfader stands.
    void aFadeEndsWhenTheConsoleStartsAfresh()
    {
        Desk desk;
        desk.run.go();
        desk.tickAfter(2500);
        desk.console.fadeState = 0;
        desk.tickAfter(1000);
        QVERIFY(!desk.run.fadeRunning());
        // The crossfader stays at its 127 from 2500 ms; the tick 1000 ms later moves nothing.
        QCOMPARE(desk.console.crossfader(), 127);
        QCOMPARE(desk.console.sceneCueA, QStringLiteral("1")); // nothing completed
    }
};

QTEST_GUILESS_MAIN(TestRunConsole)
#include "test_runconsole.moc"
