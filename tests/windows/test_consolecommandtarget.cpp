#include "command/CommandLine.h"
#include "engine/Console.h"
#include "engine/CueTable.h"
#include "engine/EditHistory.h"
#include "playback/RunConsole.h"
#include "submasters/SubmasterBank.h"
#include "support/ManualClock.h"
#include "support/RecordingOutput.h"
#include "support/ScriptedDialogs.h"
#include "windows/ConsoleCommandTarget.h"

#include <QLocale>
#include <QSignalSpy>
#include <QTest>

namespace {

// The console with its run console and submaster bank (unless told otherwise, columns built for
// a wide screen, eight to a page), the command line acting on them.
struct Fixture {
    explicit Fixture(bool submasterColumns = true)
    {
        console.setNumChannels(16);
        console.resetFaderBank();
        console.cueTable().resetCueTable();
        console.setOutputRouting(&output);
        if (!submasterColumns)
            return;
        submasters.buildColumns(20000);
        submasters.layout(10545);
    }
    int level(int channel, RunConsole::Scene scene = RunConsole::Scene::A) const
    {
        return console.faderLevel((scene == RunConsole::Scene::B ? console.numChannels() : 0) + channel - 1);
    }
    Console console;
    RecordingOutput output;
    ScriptedDialogs dialogs;
    ManualClock clock;
    RunConsole run{console, clock, dialogs};
    SubmasterBank submasters{console, dialogs};
    ConsoleCommandTarget target{console, run, submasters};
    CommandLine line{target};
};

} // namespace

class TestConsoleCommandTarget : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // Many faders, one mixer run and one frame, after the last of them.
    void levelsLandWithOneMixerRun()
    {
        Fixture f;
        QSignalSpy mixed(&f.console, &Console::levelsUpdated);
        QSignalSpy moved(&f.console, &Console::faderChanged);
        f.line.execute(QStringLiteral("1/5@70"));
        QCOMPARE(moved.size(), 5);
        QCOMPARE(mixed.size(), 1);
        QCOMPARE(f.output.calls, QStringList{"send"});
        for (int c = 1; c <= 5; ++c)
            QCOMPARE(f.level(c), 70);
        QCOMPARE(f.level(6), 0);
        QCOMPARE(int(f.console.dmxOut[1]), 178);
        QCOMPARE(int(f.console.dmxOut[6]), 0);

        // Beyond the live side of the crossfader the levels go to Scene B.
        f.console.setCrossfader(6);
        f.line.execute(QStringLiteral("3@40"));
        QCOMPARE(f.level(3, RunConsole::Scene::B), 40);
        QCOMPARE(f.level(3), 70);
    }

    void cuesFadeTimeAndGo()
    {
        Fixture f;
        f.line.execute(QStringLiteral("2/3@60"));
        f.line.execute(QStringLiteral("R7"));
        QString seven = QStringLiteral("7");
        const int row = f.console.cueTable().findCueRow(seven);
        QVERIFY(row > 0);
        QCOMPARE(f.console.cueTable().cell(row, 1), QStringLiteral("2"));
        QCOMPARE(f.console.cueTable().cell(row, 3 + 1), QStringLiteral("60"));
        // Recording names no level: the selection stays where it was.
        QCOMPARE(f.level(2), 60);
        f.line.execute(QStringLiteral("1@50"));
        f.line.execute(QStringLiteral("C7"));
        QCOMPARE(f.level(2, RunConsole::Scene::B), 60);
        QCOMPARE(f.level(1), 50);
        QCOMPARE(f.console.sceneCueB, QStringLiteral("7"));

        f.line.execute(QStringLiteral("S2.5"));
        QCOMPARE(f.console.fadeTimeText, QStringLiteral("2.5"));
        QCOMPARE(f.level(1), 50);
        QVERIFY(!f.run.fadeRunning());
        f.line.execute(QStringLiteral("G"));
        QVERIFY(f.run.fadeRunning());
    }

    // With the submaster window shown, M n is column n of its page, through the scroller.
    void mastersOnThePageShown()
    {
        Fixture f;
        f.target.setSubmasterWindowShown([] { return true; });
        f.line.execute(QStringLiteral("M0@80"));
        QVERIFY(f.dialogs.messages.isEmpty());
        QCOMPARE(f.console.grandMaster(), 51);
        f.line.execute(QStringLiteral("M0@150"));
        QCOMPARE(f.console.grandMaster(), 0);

        f.line.execute(QStringLiteral("M2@50"));
        QCOMPARE(f.submasters.scrollerValue(1), 128);
        QCOMPARE(f.console.subLevel[1], 127);
        // The columns of the page shown: on the second page, master 2 is submaster 10.
        f.submasters.selectPage(QStringLiteral("T9"));
        f.line.execute(QStringLiteral("M2@F"));
        QCOMPARE(f.console.subLevel[9], 255);
        QCOMPARE(f.console.subLevel[1], 127);

        // Beyond the submasters in use: nothing moves.
        f.line.execute(QStringLiteral("M9@F"));
        QCOMPARE(f.console.subLevel[16], 0);
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // With the window closed, M n is submaster n, whatever page the window showed last, and
    // whether or not the window was ever built.
    void mastersWithTheWindowClosed_data()
    {
        QTest::addColumn<bool>("columnsBuilt");
        QTest::newRow("window built, second page shown last") << true;
        QTest::newRow("window never built") << false;
    }
    void mastersWithTheWindowClosed()
    {
        QFETCH(bool, columnsBuilt);
        Fixture f(columnsBuilt);
        if (columnsBuilt)
            f.submasters.selectPage(QStringLiteral("T9"));
        QSignalSpy mixed(&f.console, &Console::levelsUpdated);
        f.line.execute(QStringLiteral("M2@50"));
        QCOMPARE(f.console.subLevel[1], 127);
        QCOMPARE(f.console.subLevel[9], 0);
        QCOMPARE(mixed.size(), 1);
        f.line.execute(QStringLiteral("M1+16@F"));
        QCOMPARE(f.console.subLevel[0], 255);
        QCOMPARE(f.console.subLevel[15], 255);
        f.line.execute(QStringLiteral("M17@F"));
        QCOMPARE(f.console.subLevel[16], 0);
        QCOMPARE(f.line.parser().report(), QStringLiteral("no submaster 17"));
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // Numbers out of range change nothing they do not name, and hold at the ends of what they do.
    void outOfRange()
    {
        Fixture f;
        f.line.execute(QStringLiteral("4@30"));
        const auto frame = f.console.dmxOut;
        for (const char* command : {"99999999@50", "17@50", "0@50", "70000/5", "@"})
            f.line.execute(QString::fromLatin1(command));
        QCOMPARE(f.console.dmxOut, frame);
        f.line.execute(QStringLiteral("4@150"));
        QCOMPARE(f.level(4), 100);
        QCOMPARE(int(f.console.dmxOut[4]), 255);
        f.line.execute(QStringLiteral("1/70000@20"));
        for (int c = 1; c <= 16; ++c)
            QCOMPARE(f.level(c), 20);
    }

    // "=<cue> <timing>" sets a cue's timing in its fade cell, one undo step each; a timing outside
    // the grammar or a missing cue changes nothing and says why. The line is not lexed: no fader
    // moves, whatever digits and slashes it holds.
    void timingLineSetsACuesTimingWithUndo()
    {
        Fixture f;
        CueTable& table = f.console.cueTable();
        table.replaceRows(
            {CueTable::Row{{"5", "3", "Five"}, false}, CueTable::Row{{"7", "2", "Seven"}, false}});
        QSignalSpy moved(&f.console, &Console::faderChanged);
        const struct {
            const char* line;
            const char* fade5;
            const char* report;
        } steps[] = {
            {"=5 3/5 D0/2 F1 >7", "3/5 d0/2 f1 >7", "Cue 5 timing 3/5 d0/2 f1 >7"},
            {"  = 5  2.50/2.5 ", "2.5", "Cue 5 timing 2.5"},
            {"=5 3/x", "2.5", "Not a cue timing: 3/x"},
            {"=5 -1", "2.5", "Not a cue timing: -1"},
            {"=9 3/5", "2.5", "No cue 9"},
            {"=5", "2.5", "Not a cue timing: 5"},
            {"=", "2.5", ""}, // the mark alone means nothing, as it always did
        };
        for (const auto& step : steps) {
            f.line.execute(QString::fromLatin1(step.line));
            QCOMPARE(table.cell(1, 1), QString::fromLatin1(step.fade5));
            QCOMPARE(f.line.report(), QString::fromLatin1(step.report));
            if (*step.report)
                QCOMPARE(f.line.previousCommand(), QString::fromLatin1(step.line).trimmed());
        }
        QCOMPARE(moved.size(), 0);
        EditHistory& history = f.console.showHistory();
        QCOMPARE(history.undoText(), QStringLiteral("Edit Fade Time of Cue 5"));
        QVERIFY(history.undo());
        QCOMPARE(table.cell(1, 1), QStringLiteral("3/5 d0/2 f1 >7"));
        QVERIFY(history.undo());
        QCOMPARE(table.cell(1, 1), QStringLiteral("3"));
        QVERIFY(!history.canUndo());
        // A command of today keeps its meaning, its report too.
        f.line.execute(QStringLiteral("1/2@50"));
        QCOMPARE(f.level(2), 50);
        QVERIFY(f.line.report().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestConsoleCommandTarget)
#include "test_consolecommandtarget.moc"
