#include "CueListFixture.h"
#include "engine/ShowFile.h"
#include "playback/CueListController.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(CueCellColour)

namespace {

const QString kLevelMessage = QStringLiteral("Level must be between 0 and 100");

struct Controlled : CueListFixture {
    explicit Controlled(const QList<QStringList>& cues = threeCues(), int channels = 4)
        : CueListFixture(channels, cues),
          controller(console, fakes.dialogs, fakes.help, shows,
                     {[this] { ++exits; }, [this] { ++arranges; }})
    {
    }
    // A user's click: the press moves the current cell, the release clicks.
    void click(int row, int column)
    {
        controller.moveCurrentCell(row, column);
        controller.clickCell(row, column);
    }
    void doubleClick(int row, int column)
    {
        click(row, column);
        controller.doubleClickCell(row, column);
    }
    // Types text into the edit box one character at a time, as a user does.
    void type(const QString& text)
    {
        for (qsizetype n = 1; n <= text.size(); ++n) {
            controller.editorTextEdited(text.left(n));
            controller.editorKeyReleased();
        }
    }
    CueListController controller;
    int exits = 0;
    int arranges = 0;
};

} // namespace

class TestCueListController : public QObject {
    Q_OBJECT
private slots:
    void pickShowsTheCueAndColoursItYellowWithoutLoading()
    {
        Controlled c;
        c.console.setCrossfader(0);
        c.click(3, 0);
        QCOMPARE(c.controller.statusText(), QStringLiteral("Cue: 3"));
        QCOMPARE(c.controller.cellColour(3, 0), CueCellColour::Yellow);
        QVERIFY(!c.controller.editorHighlighted());
        QVERIFY(c.console.sceneCueB.isEmpty());
        QVERIFY(!c.console.showChanged);

        // Picking another cue returns the first to the default colour.
        c.click(1, 0);
        QCOMPARE(c.controller.cellColour(3, 0), CueCellColour::Default);
        QCOMPARE(c.controller.cellColour(1, 0), CueCellColour::Yellow);
        QCOMPARE(c.controller.statusText(), QStringLiteral("Cue: 1"));
    }

    void doubleClickLoadsIntoTheDarkScene_data()
    {
        QTest::addColumn<int>("crossfader");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("sceneB");
        QTest::newRow("crossfader 0: Scene A live") << 0 << "Cue 3 Loaded into Scene B" << true;
        QTest::newRow("crossfader 5 still counts as Scene A live") << 5 << "Cue 3 Loaded into Scene B" << true;
        QTest::newRow("crossfader 6: Scene B live") << 6 << "Cue 3 Loaded into Scene A" << false;
        QTest::newRow("crossfader 255") << 255 << "Cue 3 Loaded into Scene A" << false;
    }
    void doubleClickLoadsIntoTheDarkScene()
    {
        QFETCH(int, crossfader);
        QFETCH(QString, status);
        QFETCH(bool, sceneB);
        Controlled c;
        c.console.setCrossfader(crossfader);
        c.doubleClick(3, 0);

        QCOMPARE(c.controller.statusText(), status);
        QCOMPARE(sceneB ? c.console.sceneCueB : c.console.sceneCueA, QStringLiteral("3"));
        QVERIFY((sceneB ? c.console.sceneCueA : c.console.sceneCueB).isEmpty());
        const int base = sceneB ? c.console.numChannels() : 0;
        QCOMPARE(c.console.faderPosition(base + 0), 0);   // level 100
        QCOMPARE(c.console.faderPosition(base + 2), 66);  // 33.5 rounds half to even: 34 %
        QCOMPARE(c.console.faderPosition(base + 3), 100); // an empty cell is off
        // The number turns from picked (yellow) to loaded (light cyan), and keeps the mark when
        // the user moves on.
        QCOMPARE(c.controller.cellColour(3, 0), CueCellColour::LightCyan);
        c.click(1, 2);
        QCOMPARE(c.controller.cellColour(3, 0), CueCellColour::LightCyan);
    }

    void doubleClickOutsideTheCueNumberIsOnlyAClick()
    {
        Controlled c;
        c.doubleClick(2, 4);
        QVERIFY(c.console.sceneCueA.isEmpty() && c.console.sceneCueB.isEmpty());
        QCOMPARE(c.controller.cellColour(2, 4), CueCellColour::Yellow);
        QVERIFY(c.controller.editorHighlighted());
    }

    void leavingACellChecksTheLevel_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("complaint");
        QTest::newRow("120 is too high") << 3 << "120" << true;
        QTest::newRow("-5 is too low") << 4 << "-5" << true;
        QTest::newRow("100 is full") << 3 << "100" << false;
        QTest::newRow("100.5 rounds half to even to 100") << 3 << "100.5" << false;
        QTest::newRow("100.6 rounds to 101") << 3 << "100.6" << true;
        QTest::newRow("-0.5 rounds to 0") << 3 << "-0.5" << false;
        QTest::newRow("text without a number counts as 0") << 5 << "full" << false;
        QTest::newRow("leading number 150 of 150abc") << 5 << "150abc" << true;
        QTest::newRow("a title is no level") << 2 << "200 Lights" << false;
        QTest::newRow("nor is the fade time") << 1 << "300" << false;
    }
    void leavingACellChecksTheLevel()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(bool, complaint);
        Controlled c;
        c.click(2, column);
        c.type(typed);
        QCOMPARE(c.table().cell(2, column), typed);
        QVERIFY(c.controller.editorHighlighted());
        QVERIFY(c.fakes.dialogs.messages.isEmpty());

        c.controller.keyReleased(Qt::Key_Return);
        QCOMPARE(c.fakes.dialogs.messages, complaint ? QStringList{kLevelMessage} : QStringList{});
        // The value stays as typed and the move goes on: the next cell is being edited.
        QCOMPARE(c.table().cell(2, column), typed);
        QCOMPARE(c.table().currentColumn(), column + 1);
        QCOMPARE(c.controller.cellColour(2, column), CueCellColour::Default);
        QCOMPARE(c.controller.cellColour(2, column + 1), CueCellColour::Yellow);
        QCOMPARE(c.controller.editorText(), c.table().cell(2, column + 1));
        QVERIFY(c.controller.editorHighlighted());
    }

    void aClickElsewhereAlsoLeavesTheCell()
    {
        Controlled c;
        c.click(1, 3);
        c.type("250");
        c.click(3, 0);
        QCOMPARE(c.fakes.dialogs.messages, QStringList{kLevelMessage});
        QCOMPARE(c.table().cell(1, 3), QStringLiteral("250"));
        // A click on the cell already current is no move.
        c.click(3, 0);
        QCOMPARE(c.fakes.dialogs.messages.size(), 1);
    }

    void keys_data()
    {
        QTest::addColumn<int>("startColumn");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("column");
        QTest::newRow("Enter moves right") << 1 << int(Qt::Key_Return) << 2;
        QTest::newRow("keypad Enter moves right") << 3 << int(Qt::Key_Enter) << 4;
        QTest::newRow("Right moves right") << 2 << int(Qt::Key_Right) << 3;
        QTest::newRow("Right from a picked cue edits the fade") << 0 << int(Qt::Key_Right) << 1;
        QTest::newRow("Enter in the last column stays") << 6 << int(Qt::Key_Return) << 6;
        QTest::newRow("Right in the last column stays") << 6 << int(Qt::Key_Right) << 6;
        QTest::newRow("Left moves left") << 4 << int(Qt::Key_Left) << 3;
        QTest::newRow("Left in column 1 stays") << 1 << int(Qt::Key_Left) << 1;
        QTest::newRow("Left never reaches the cue number") << 0 << int(Qt::Key_Left) << 0;
        QTest::newRow("Down is not handled") << 2 << int(Qt::Key_Down) << 2;
        QTest::newRow("Tab is not handled") << 2 << int(Qt::Key_Tab) << 2;
    }
    void keys()
    {
        QFETCH(int, startColumn);
        QFETCH(int, key);
        QFETCH(int, column);
        Controlled c;
        c.click(2, startColumn);
        QSignalSpy edits(&c.controller, &CueListController::editStarted);
        c.controller.keyReleased(key);
        QCOMPARE(c.table().currentRow(), 2);
        QCOMPARE(c.table().currentColumn(), column);
        QCOMPARE(edits.size(), column != startColumn ? 1 : 0);
        QCOMPARE(c.controller.cellColour(2, column), CueCellColour::Yellow);
    }

    void typingIntoTheCueNumberDoesNothing()
    {
        Controlled c;
        c.click(3, 0);
        c.controller.editorTextEdited(QStringLiteral("9"));
        QCOMPARE(c.table().cell(3, 0), QStringLiteral("3"));
        QVERIFY(!c.controller.editorHighlighted());
        QVERIFY(!c.console.showChanged);
    }

    void typingMarksTheShowChangedEvenWithoutAKey()
    {
        Controlled c;
        c.click(1, 2);
        QVERIFY(!c.console.showChanged);
        c.controller.editorTextEdited(QStringLiteral("pasted"));
        QCOMPARE(c.table().cell(1, 2), QStringLiteral("pasted"));
        QVERIFY(c.console.showChanged);

        c.console.showChanged = false;
        c.controller.editorKeyReleased();
        QVERIFY(c.console.showChanged);
    }

    void aCueLoadedMeanwhileEndsTheEditWithoutACheck()
    {
        Controlled c;
        c.click(1, 3);
        c.type("300");
        c.table().loadSceneA(QStringLiteral("2")); // e.g. a fade ending on the run console
        QCOMPARE(c.controller.cellColour(1, 3), CueCellColour::Default);
        QVERIFY(!c.controller.editorHighlighted());
        QVERIFY(c.fakes.dialogs.messages.isEmpty());
        // Typing on does not reach a cue number.
        c.controller.editorTextEdited(QStringLiteral("3001"));
        QCOMPARE(c.table().cell(2, 0), QStringLiteral("2"));
    }

    void deleteCue_data()
    {
        QTest::addColumn<int>("currentRow");
        QTest::addColumn<QStringList>("cuesBefore");
        QTest::addColumn<QStringList>("cuesAfter");
        QTest::addColumn<bool>("changed");
        const QStringList three{"1", "2", "3"};
        QTest::newRow("the heading row does nothing") << 0 << three << three << false;
        QTest::newRow("a cue row goes at once") << 2 << three << QStringList{"1", "3"} << true;
        QTest::newRow("the last row") << 3 << three << QStringList{"1", "2"} << true;
        QTest::newRow("the only cue leaves one empty row") << 1 << QStringList{"4"} << QStringList{""} << true;
    }
    void deleteCue()
    {
        QFETCH(int, currentRow);
        QFETCH(QStringList, cuesBefore);
        QFETCH(QStringList, cuesAfter);
        QFETCH(bool, changed);
        QList<QStringList> cues;
        for (const QString& number : cuesBefore)
            cues << QStringList{number, "2", "T" + number, "50", "50", "50", "50"};
        Controlled c(cues);
        c.table().setCurrentCell(currentRow, 0);
        c.controller.deleteCue();
        QCOMPARE(c.cueNumbers(), cuesAfter);
        QCOMPARE(c.console.showChanged, changed);
        QVERIFY(c.fakes.dialogs.prompts.isEmpty()); // no question
        if (cuesAfter == QStringList{""})
            QCOMPARE(c.table().cell(1, 3), QString());
    }

    void saveCueRecordsTheLiveOutput()
    {
        Controlled c({{"1", "3", "Warm", "10", "20", "30", "40"}, {"8", "4", "Late", "0", "0", "0", "0"}});
        c.console.dmxOut[1] = 255;
        c.console.dmxOut[2] = 128;
        c.console.dmxOut[3] = 127;
        c.console.dmxOut[4] = 0;
        c.click(2, 0);
        c.fakes.dialogs.promptAnswers.push_back(QStringLiteral("7.5"));
        c.controller.saveCue();

        QCOMPARE(c.fakes.dialogs.prompts, QStringList{"Save as Cue Number: "});
        QCOMPARE(c.fakes.dialogs.promptTitles, QStringList{"Record Cue"});
        QCOMPARE(c.fakes.dialogs.promptProposals, QStringList{"8"}); // the current row's cue
        QCOMPARE(c.cueNumbers(), (QStringList{"1", "7.5", "8"}));
        const int row = c.rowOf("7.5");
        QStringList cells;
        for (int column = 1; column < c.table().columnCount(); ++column)
            cells << c.table().cell(row, column);
        QCOMPARE(cells, (QStringList{"2", "", "100", "50", "49", "0"}));
        QVERIFY(c.console.showChanged);
    }

    void saveCueOverAnExistingCueKeepsFadeAndTitle()
    {
        Controlled c;
        c.console.dmxOut.fill(255);
        c.click(2, 0);
        c.fakes.dialogs.promptAnswers.push_back(QStringLiteral("2"));
        c.controller.saveCue();
        QCOMPARE(c.cueNumbers(), (QStringList{"1", "2", "3"}));
        QCOMPARE(c.table().cell(2, 1), QStringLiteral("5"));
        QCOMPARE(c.table().cell(2, 2), QStringLiteral("Cold"));
        QCOMPARE(c.table().cell(2, 3), QStringLiteral("100"));
    }

    void saveCueCancelledChangesNothing_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("cancelled") << QString();
        QTest::newRow("blanks only") << QStringLiteral("   ");
    }
    void saveCueCancelledChangesNothing()
    {
        QFETCH(QString, answer);
        CueListFixture emptyTable; // a fresh table: one empty row a blank answer would match
        CueListController controller(emptyTable.console, emptyTable.fakes.dialogs, emptyTable.fakes.help,
                                     emptyTable.shows);
        emptyTable.console.dmxOut.fill(255);
        emptyTable.fakes.dialogs.promptAnswers.push_back(answer);
        controller.saveCue();
        QCOMPARE(emptyTable.fakes.dialogs.prompts.size(), 1);
        QCOMPARE(emptyTable.table().rowCount(), 1);
        QCOMPARE(emptyTable.table().cell(1, 3), QString());
        QVERIFY(!emptyTable.console.showChanged);
    }

    void helpOpensTheTopicOrSaysItCannot_data()
    {
        QTest::addColumn<bool>("available");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("help file present") << true << QStringList{};
        QTest::newRow("help file missing") << false << QStringList{"Could not open Lanternworks.chm help file"};
    }
    void helpOpensTheTopicOrSaysItCannot()
    {
        QFETCH(bool, available);
        QFETCH(QStringList, messages);
        Controlled c;
        c.fakes.help.available = available;
        c.controller.showHelp();
        QCOMPARE(c.fakes.help.opened, QStringList{"::/cuelist_window.htm"});
        QCOMPARE(c.fakes.dialogs.messages, messages);
    }

    void commandsOfOtherWindowsGoThroughTheirHooks()
    {
        Controlled c;
        c.controller.exitConsole();
        c.controller.arrangeAllWindows();
        QCOMPARE(c.exits, 1);
        QCOMPARE(c.arranges, 1);
        c.controller.openShow(); // cancelled file dialog: nothing loaded
        QCOMPARE(c.fakes.dialogs.fileFilters, QStringList{ShowCommands::kFilter});
        QCOMPARE(c.cueNumbers(), (QStringList{"1", "2", "3"}));
    }

    void captionNamesTheSavedShow()
    {
        Controlled c;
        QCOMPARE(c.controller.caption(), QStringLiteral("Cue Listing"));
        QTemporaryDir folder;
        c.console.showName = QStringLiteral("Gala");
        c.shows.setDateText([] { return QStringLiteral("03.04.2025 20:15"); });
        QSignalSpy texts(&c.controller, &CueListController::textsChanged);
        QVERIFY(c.shows.saveShowFile(folder.filePath("gala.shw")));
        QVERIFY(!texts.isEmpty());
        QCOMPARE(c.controller.caption(), QStringLiteral("Cue Listing: Gala saved: 03.04.2025 20:15"));
        QCOMPARE(c.controller.showName(), QStringLiteral("Gala"));
    }
};

QTEST_GUILESS_MAIN(TestCueListController)
#include "test_cuelistcontroller.moc"
