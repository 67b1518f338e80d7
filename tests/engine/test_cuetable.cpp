/*
 * Exercises the cue table of a console: row 0 holds the headings Cue, Fade, Title and one column
 * per channel, and each later row is a cue. Each test builds a Bench, whose console routes output
 * to a recorder so that sends can be counted. It then drives lookups, scene loads into the faders,
 * records, deletes, sorts and submaster loads through the table. Records are checked to land where
 * a stable numeric sort puts them and to undo step by step. A CueTableModel is checked to mirror
 * every change, with model row r showing table row r + 1.
 */
#include "engine/Console.h"
#include "engine/CueTable.h"
#include "engine/CueTableModel.h"
#include "support/RecordingOutput.h"
#include "support/ScriptedDialogs.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

// A console of n channels whose cue table holds the given rows (cue number, fade, title, levels...).
struct Bench {
    // Routing is set before the channel count, and the reset lays out headings for that count;
    // rows replace the table only when some are given, so an empty list leaves the reset's one
    // empty row.
    explicit Bench(int channels, const QList<QStringList>& cues = {})
    {
        console.setOutputRouting(&output);
        console.setNumChannels(channels);
        table().resetCueTable();
        std::vector<CueTable::Row> rows;
        for (const QStringList& cue : cues) {
            CueTable::Row row;
            row.cells = std::vector<QString>(cue.begin(), cue.end());
            rows.push_back(row);
        }
        if (!rows.empty())
            table().replaceRows(rows);
    }
    CueTable& table() { return console.cueTable(); }
    QStringList cueNumbers()
    {
        QStringList numbers;
        for (int r = 1; r <= table().rowCount(); ++r)
            numbers << table().cell(r, 0);
        return numbers;
    }
    QStringList levels(int row)
    {
        QStringList out;
        for (int c = 3; c < table().columnCount(); ++c)
            out << table().cell(row, c);
        return out;
    }
    // Declared before the console, so the output is built before the console routes to it and
    // destroyed after the console.
    RecordingOutput output;
    Console console;
};

} // namespace

class TestCueTable : public QObject {
    Q_OBJECT
private slots:
    void resetLaysOutHeadingsAndOneEmptyRow()
    {
        Bench bench(3, {{"1", "2", "A", "10", "20", "30"}, {"2", "2", "B", "0", "0", "0"}});
        // Moves the current cell away from row 1, column 0 so that the reset has to move it back.
        bench.table().setCurrentCell(2, 4);
        bench.table().resetCueTable();
        QCOMPARE(bench.table().columnCount(), 6);
        QCOMPARE(bench.table().rowCount(), 1);
        QStringList headings;
        for (int c = 0; c < 6; ++c)
            headings << bench.table().cell(0, c);
        // Three channels give 6 columns: the three fixed headings, then the channel numbers.
        QCOMPARE(headings, (QStringList{"Cue", "Fade", "Title", "1", "2", "3"}));
        QCOMPARE(bench.levels(1), (QStringList{"", "", ""}));
        QCOMPARE(bench.table().currentRow(), 1);
        QCOMPARE(bench.table().currentColumn(), 0);
    }

    void findCueRow_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("currentRow");
        // The search text is trimmed before the compare, but the cells are compared as they stand,
        // so " 5 " finds the "5" of row 2.
        QTest::newRow("blanks around 5 find the text 5") << " 5 " << 2 << 2;
        // Cue numbers match as text, so "5.0" is not the cue "5".
        QTest::newRow("5.0 is another cue") << "5.0" << 3 << 3;
        QTest::newRow("case-sensitive") << "a" << -1 << 4;
        // With no match the result is -1 and the current row moves to the table's last row, 4.
        QTest::newRow("missing leaves the last row current") << "7" << -1 << 4;
        // After trimming, " 5" becomes "5" and finds row 2, never the row whose cell is " 5".
        QTest::newRow("the cell is not trimmed") << " 5" << 2 << 2;
    }
    void findCueRow()
    {
        QFETCH(QString, search);
        QFETCH(int, row);
        QFETCH(int, currentRow);
        Bench bench(1, {{"1", "", "", ""}, {"5", "", "", ""}, {"5.0", "", "", ""}, {" 5", "", "", ""}});
        bench.table().setCurrentCell(1, 2);
        QString text = search;
        QCOMPARE(bench.table().findCueRow(text), row);
        QCOMPARE(text, search.trimmed()); // the caller's text is trimmed too
        QCOMPARE(bench.table().currentRow(), currentRow);
        QCOMPARE(bench.table().currentColumn(), 0);
    }

    void loadSceneSetsFadersFromLevelTexts_data()
    {
        QTest::addColumn<QString>("level");
        // Fader positions run the other way from levels: 100 is off and 0 is full, so a level of
        // 50 gives position 50 and 100 gives 0.
        QTest::addColumn<int>("position");
        QTest::newRow("50") << "50" << 50;
        // 33.5 rounds half to even, giving 34, and position 100 - 34 = 66; 32.5 gives 32 and
        // position 68.
        QTest::newRow("33.5 rounds to even") << "33.5" << 66;
        QTest::newRow("32.5 rounds to even") << "32.5" << 68;
        QTest::newRow("empty is off") << "" << 100;
        QTest::newRow("above 100 holds at full") << "120" << 0;
        QTest::newRow("below 0 holds at off") << "-5" << 100;
        QTest::newRow("letters are 0") << "abc" << 100;
        // A level too large for a double still holds at full, position 0.
        QTest::newRow("huge") << "1E999" << 0;
    }
    void loadSceneSetsFadersFromLevelTexts()
    {
        QFETCH(QString, level);
        QFETCH(int, position);
        // Two channels, so Scene A uses faders 0 and 1 and Scene B faders 2 and 3.
        Bench bench(2, {{"3", "4.5", "Warm", level, "100"}});
        bench.table().loadSceneA("3");
        QCOMPARE(bench.console.faderPosition(0), position);
        QCOMPARE(bench.console.faderPosition(1), 0);
        // The cue number is trimmed for scene loads too, so " 3 " loads cue 3.
        bench.table().loadSceneB(" 3 ");
        QCOMPARE(bench.console.faderPosition(2), position);
        QCOMPARE(bench.console.faderPosition(3), 0);
    }

    void loadSceneWritesTheRunDisplayMixesOnceAndMarksTheCue()
    {
        // 512 channels put Scene B's first fader at index 512, right after Scene A's 512.
        Bench bench(512, {{"1", "3", "Open", "100"}, {"2", "7", "Close", "40"}});
        QSignalSpy mixes(&bench.console, &Console::levelsUpdated);
        QSignalSpy display(&bench.console, &Console::runDisplayChanged);
        bench.table().loadSceneB("2");
        // One load mixes once and sends once, not once per channel.
        QCOMPARE(mixes.count(), 1);
        QCOMPARE(bench.output.calls, QStringList{"send"});
        QVERIFY(display.count() >= 1);
        QCOMPARE(bench.console.fadeTimeText, QString("7"));
        QCOMPARE(bench.console.sceneCueB, QString("2"));
        QCOMPARE(bench.console.sceneNameB, QString("Close"));
        QCOMPARE(bench.console.sceneCueA, QString());
        // Cue 2 holds 40 for channel 1, so its Scene B fader stands at 100 - 40 = 60; channel 2's
        // level is empty and its fader stands at 100, off.
        QCOMPARE(bench.console.faderPosition(512), 60);
        QCOMPARE(bench.console.faderPosition(513), 100);
        QCOMPARE(bench.table().statusText(), QString("Cue 2 Loaded into Scene B"));
        QVERIFY(bench.table().isMarked(2));
        QVERIFY(!bench.table().isMarked(1));
        QCOMPARE(bench.table().currentRow(), 2);

        bench.table().loadSceneA("1");
        QCOMPARE(bench.console.sceneNameA, QString("Open"));
        QCOMPARE(bench.table().statusText(), QString("Cue 1 Loaded into Scene A"));
        // Marks add up: loading cue 1 leaves the mark on cue 2.
        QVERIFY(bench.table().isMarked(1) && bench.table().isMarked(2));
        QCOMPARE(bench.console.dmxOut[1], std::uint8_t(255)); // Scene A live at the crossfader's 0
    }

    void loadSceneIgnoresEmptyAndUnknownCues()
    {
        Bench bench(1, {{"1", "2", "", "50"}});
        QSignalSpy mixes(&bench.console, &Console::levelsUpdated);
        // A blank number and a number with no row both leave the faders, the mix and the status
        // line untouched.
        bench.table().loadSceneA("  ");
        bench.table().loadSceneA("9");
        QCOMPARE(mixes.count(), 0);
        QCOMPARE(bench.console.faderPosition(0), 100);
        QCOMPARE(bench.table().statusText(), QString());
    }

    void recordCue_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("fade");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QStringList>("recorded"); // cue, fade, title of the recorded row
        QTest::addColumn<QString>("status");       // the status line after it
        // Every row records Scene A, whose faders 25 and 100 give the levels 75 and 0; the number
        // is trimmed, and a new cue with no fade gets 2.
        QTest::newRow("new cue sorts into place, fade 2") << " 3 " << "" << "" << QStringList{"1", "2", "3", "4", "5"}
                                                          << QStringList{"3", "2", ""} << "";
        QTest::newRow("new cue keeps its fade and title")
            << "0.5" << "8" << "Pre" << QStringList{"0.5", "1", "2", "4", "5"} << QStringList{"0.5", "8", "Pre"} << "";
        // A number already in the table is recorded over: its empty fade and title keep the old
        // ones, and the status line offers undo.
        QTest::newRow("existing cue: empty fade and title keep theirs")
            << " 2" << "" << "" << QStringList{"1", "2", "4", "5"} << QStringList{"2", "9", "Two"}
            << "Cue 2 'Two' recorded over: Ctrl+Z undoes";
        QTest::newRow("existing cue: fade and title replaced")
            << "2" << "1.5" << "New" << QStringList{"1", "2", "4", "5"} << QStringList{"2", "1.5", "New"}
            << "Cue 2 'New' recorded over: Ctrl+Z undoes";
        // With no title the status line leaves out the quoted name.
        QTest::newRow("existing cue without a title") << "5" << "" << "" << QStringList{"1", "2", "4", "5"}
                                                      << QStringList{"5", "3", ""}
                                                      << "Cue 5 recorded over: Ctrl+Z undoes";
        // "4.0" equals 4 in value but not in text, so it is a new cue and goes ahead of "4".
        QTest::newRow("equal value keeps the new cue first")
            << "4.0" << "" << "" << QStringList{"1", "2", "4.0", "4", "5"} << QStringList{"4.0", "2", ""} << "";
    }
    void recordCue()
    {
        QFETCH(QString, number);
        QFETCH(QString, fade);
        QFETCH(QString, title);
        QFETCH(QStringList, order);
        QFETCH(QStringList, recorded);
        QFETCH(QString, status);
        Bench bench(2, {{"1", "2", "One", "1", "1"},
                        {"2", "9", "Two", "5", "5"},
                        {"4", "2", "Four", "7", "7"},
                        {"5", "3", "", "7", "7"}});
        // Fader 0 at 25 makes channel 1's level 75, and fader 1 at 100 makes channel 2's level 0.
        bench.console.setFaderPosition(0, 25);
        bench.console.setFaderPosition(1, 100);
        bench.table().recordCue("A", number, fade, title);
        QCOMPARE(bench.table().statusText(), status);
        QCOMPARE(bench.cueNumbers(), order);
        const int row = bench.table().currentRow(); // the current row follows the recorded cue
        QCOMPARE((QStringList{bench.table().cell(row, 0), bench.table().cell(row, 1), bench.table().cell(row, 2)}),
                 recorded);
        QCOMPARE(bench.levels(row), (QStringList{"75", "0"}));
        QCOMPARE(bench.table().currentColumn(), 0);
        QVERIFY(bench.console.showChanged);
    }

    void recordCueSources_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("levels");
        // Scene A reads faders 0 to 2 (0, 60, and 100 by default), giving 100, 40 and 0; Scene B
        // reads faders 3 to 5, where only fader 5 at 40 gives 60.
        QTest::newRow("A") << "A" << QStringList{"100", "40", "0"};
        QTest::newRow("B") << "B" << QStringList{"0", "0", "60"};
        // L reads the output slots: 255 gives 100, 128 gives 50, and 127 gives 49 rather than 50,
        // so the percent is cut down, not rounded.
        QTest::newRow("L from the frame") << "L" << QStringList{"100", "50", "49"};
    }
    void recordCueSources()
    {
        QFETCH(QString, source);
        QFETCH(QStringList, levels);
        Bench bench(3);
        bench.console.setFaderPosition(0, 0);
        bench.console.setFaderPosition(1, 60);
        bench.console.setFaderPosition(5, 40);
        // Slots are indexed from 1, so dmxOut[1] is channel 1's slot.
        bench.console.dmxOut[1] = 255;
        bench.console.dmxOut[2] = 128;
        bench.console.dmxOut[3] = 127;
        bench.table().recordCue(source, "1", "", "");
        // The fresh table's empty row stays, sorted before cue 1 as a cue numbered 0.
        QCOMPARE(bench.cueNumbers(), (QStringList{"", "1"}));
        QCOMPARE(bench.levels(1), (QStringList{"", "", ""}));
        QCOMPARE(bench.levels(2), levels);
    }

    // Recording into a fresh table inserts the cue and sorts: the empty row stays where its value,
    // 0, puts it.
    void aFreshTableKeepsItsEmptyRow()
    {
        Bench bench(1);
        bench.table().recordCue("A", "-1", "", "");
        // The fresh table's empty row counts as 0: "-1" goes before it and "2" after it.
        QCOMPARE(bench.cueNumbers(), (QStringList{"-1", ""}));
        bench.table().recordCue("A", "2", "", "");
        QCOMPARE(bench.cueNumbers(), (QStringList{"-1", "", "2"}));
        // The empty row keeps its empty fade; only a newly recorded cue gets the default.
        QCOMPARE(bench.table().cell(2, 1), QString());
    }

    void recordLiveUnderBlackoutAndAPatch()
    {
        Bench bench(3);
        bench.console.setFaderPosition(0, 0);
        bench.console.setFaderPosition(1, 0);
        // Under blackout the updated frame is all zero, so a live record stores 0 even with Scene
        // A's first two faders full.
        bench.console.blackout = true;
        bench.console.updateLevels();
        bench.table().recordCue("L", "1", "", "");
        QCOMPARE(bench.levels(2), (QStringList{"0", "0", "0"}));

        // Channel 1 feeds slots 10 and 11 only; slot 1 carries channel 3; channel 2 feeds nothing.
        bench.console.blackout = false;
        // patch maps a slot to the channel it carries; 0 leaves the slot unused.
        bench.console.patch[1] = 3;
        bench.console.patch[2] = 0;
        bench.console.patch[3] = 0;
        bench.console.patch[10] = 1;
        bench.console.patch[11] = 1;
        bench.console.updateLevels();
        bench.table().recordCue("L", "2", "", "");
        // Live levels follow the patch back to the channel: channel 1 reads 100 from slots 10 and
        // 11, while slot 1's full level is not taken for channel 1.
        QCOMPARE(bench.levels(3), (QStringList{"100", "0", "0"}));
    }

    void deleteCue_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("remaining");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QStringList>("messages");
        // The answer is trimmed, so " 2" deletes cue 2 and marks the show changed.
        QTest::newRow("found") << " 2" << QStringList{"1", "3"} << true << QStringList{};
        QTest::newRow("not found") << " 7 " << QStringList{"1", "2", "3"} << false
                                   << QStringList{"There is no cue 7 in this show: nothing was deleted."};
        // Cancelling with an empty answer, or giving only blanks, deletes nothing and shows no
        // message.
        QTest::newRow("cancelled") << "" << QStringList{"1", "2", "3"} << false << QStringList{};
        QTest::newRow("blanks only") << "  " << QStringList{"1", "2", "3"} << false << QStringList{};
    }
    void deleteCue()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, remaining);
        QFETCH(bool, changed);
        Bench bench(1, {{"1", "", "", ""}, {"2", "", "", ""}, {"3", "", "", ""}});
        ScriptedDialogs dialogs;
        dialogs.promptAnswers.push_back(answer);
        bench.table().deleteCue(dialogs);
        // The prompt is asked once, with an empty proposal.
        QCOMPARE(dialogs.prompts, QStringList{"Cue Number to delete: "});
        QCOMPARE(dialogs.promptTitles, QStringList{"Delete cue"});
        QCOMPARE(dialogs.promptProposals, QStringList{""});
        QCOMPARE(bench.cueNumbers(), remaining);
        QCOMPARE(bench.console.showChanged, changed);
        QFETCH(QStringList, messages);
        QCOMPARE(dialogs.messages, messages);
    }

    void deletingTheOnlyCueLeavesOneEmptyRow()
    {
        Bench bench(2, {{"1", "2", "Only", "50", "50"}});
        bench.table().loadSceneA("1");
        // Deleting the only cue, even a loaded one, leaves one empty row with its mark cleared.
        QVERIFY(bench.table().deleteCueRow(1));
        QCOMPARE(bench.table().rowCount(), 1);
        QCOMPARE(bench.cueNumbers(), QStringList{""});
        QCOMPARE(bench.levels(1), (QStringList{"", ""}));
        QVERIFY(!bench.table().isMarked(1));
        QVERIFY(bench.console.showChanged);
        QVERIFY(!bench.table().deleteCueRow(0)); // the heading row is no cue
    }

    void loadSubmasterScenes()
    {
        // subCue holds doubles, and the table is searched for the number's text, so 0.5 looks for
        // ".5" and misses "0.5" while 0.25 finds ".25".
        Bench bench(2, {{"0.5", "", "", "10", "20"}, {"3", "", "", "33.5", "x"}, {".25", "", "", "90", "91"}});
        bench.console.numSubmasters = 3;
        bench.console.subCue = {};
        bench.console.subCue[0] = 0.5;  // looks for ".5": not there
        bench.console.subCue[1] = 3;
        bench.console.subCue[2] = 0.25; // ".25"
        bench.console.subChannelLevel(0, 0) = 7;
        bench.table().loadSubmasterScenes();
        // The first index of subChannelLevel is the channel and the second the submaster; a
        // submaster whose cue is not found keeps its old levels.
        QCOMPARE(int(bench.console.subChannelLevel(0, 0)), 7);
        // Cue 3's level 33.5 rounds half to even to 34, and its "x" reads as 0.
        QCOMPARE(int(bench.console.subChannelLevel(0, 1)), 34);
        QCOMPARE(int(bench.console.subChannelLevel(1, 1)), 0);
        QCOMPARE(int(bench.console.subChannelLevel(0, 2)), 90);
        QCOMPARE(int(bench.console.subChannelLevel(1, 2)), 91);
    }

    void sortIsByNumericValueAndStable()
    {
        Bench bench(1, {{"10", "a", "", ""}, {"abc", "b", "", ""}, {"2", "c", "", ""}, {"5.0", "d", "", ""},
                        {"5", "e", "", ""}, {"-1", "f", "", ""}, {"", "g", "", ""}});
        bench.table().setCurrentCell(4, 0); // "5.0"
        bench.table().sort();
        // Texts that are no number and the empty cue sort as 0, after -1 and before 2; equal
        // values keep the table's order, so "abc" stays ahead of "" and "5.0" ahead of "5".
        QCOMPARE(bench.cueNumbers(), (QStringList{"-1", "abc", "", "2", "5.0", "5", "10"}));
        // The current row follows its cue, "5.0", from row 4 to row 5.
        QCOMPARE(bench.table().currentRow(), 5);
    }

    // A record puts its cue where the sort would, in one insert: after lower values, ahead of
    // equal ones, also after renumbering, deletes and undo. The table's order is checked against
    // a stable sort of the same cues.
    void recordsKeepTheSortsOrder_data()
    {
        QTest::addColumn<QStringList>("table");
        QTest::addColumn<QStringList>("recorded");
        QTest::newRow("fresh table") << QStringList{} << QStringList{"3", "1", "-2", "2", "1.5"};
        QTest::newRow("equal values and texts that are no number")
            << QStringList{"-1", "abc", "", "2", "5.0", "5", "10"}
            << QStringList{"5", "0", "xyz", "5.00", "11", "-3"};
        // The "many" row has 60 numbers, every third one ending in ".5".
        QTest::newRow("many") << QStringList{} << [] {
            QStringList numbers;
            for (int i = 0; i < 60; ++i)
                numbers << QString::number((i * 37) % 101) + (i % 3 ? QString() : QStringLiteral(".5"));
            return numbers;
        }();
    }
    void recordsKeepTheSortsOrder()
    {
        QFETCH(QStringList, table);
        QFETCH(QStringList, recorded);
        QList<QStringList> rows;
        for (const QString& number : table)
            rows << QStringList{number, "", "", "0"};
        Bench bench(1, rows);
        QSignalSpy reordered(&bench.table(), &CueTable::reordered);
        const QStringList before = bench.cueNumbers();
        QStringList expected = before;
        for (const QString& number : recorded) {
            bench.table().recordCue("A", number, "", "");
            // A number already present in the table is recorded over and adds no row.
            if (!expected.contains(number))
                expected.prepend(number); // the sort is stable: a new cue goes ahead of its equals
            std::stable_sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
                return a.toDouble() < b.toDouble(); // the numbers here are plain decimals
            });
            QCOMPARE(bench.cueNumbers(), expected);
            QCOMPARE(bench.table().cell(bench.table().currentRow(), 0), number);
        }
        // No record triggers the table's reordered signal: each cue is put in place by one insert.
        QCOMPARE(reordered.count(), 0);

        // Every record is one step: undone and redone, the table walks back and forth.
        const QStringList full = bench.cueNumbers();
        for (int i = 0; i < int(recorded.size()); ++i)
            QVERIFY(bench.console.showHistory().undo());
        QCOMPARE(bench.cueNumbers(), before);
        // Redoes every undone step until there is nothing left to redo.
        while (bench.console.showHistory().redo()) {
        }
        QCOMPARE(bench.cueNumbers(), full);
        // Records after undo and redo still land in place.
        bench.table().recordCue("A", "1.25", "", "");
        QVERIFY(bench.table().currentRow() > 0);
        QStringList after = full;
        after.prepend("1.25");
        std::stable_sort(after.begin(), after.end(),
                         [](const QString& a, const QString& b) { return a.toDouble() < b.toDouble(); });
        QCOMPARE(bench.cueNumbers(), after);
    }

    // A table out of order (a show written by hand, an undone delete of the row that was out of
    // place): a record sorts it all, as before, and drops the steps that no longer fit.
    void aTableOutOfOrderIsSortedByARecord()
    {
        // A table out of order from the start: 9 sits before 2.
        Bench bench(1, {{"1", "", "", ""}, {"9", "", "", ""}, {"2", "", "", ""}});
        bench.table().recordCue("A", "3", "", "");
        QCOMPARE(bench.cueNumbers(), (QStringList{"1", "2", "3", "9"}));
        // The full sort drops the history, so there is nothing left to undo.
        QVERIFY(!bench.console.showHistory().canUndo());

        // In order again, then the row out of place comes back through undo.
        QVERIFY(bench.table().deleteCueRow(4));
        bench.table().recordCue("A", "4", "", "");
        QVERIFY(bench.console.showHistory().undo()); // the record of 4
        QCOMPARE(bench.cueNumbers(), (QStringList{"1", "2", "3"}));
        // Row 2 holds cue 2; renaming it 7 leaves the rows in the order 1, 7, 3.
        bench.table().editCell(2, 0, "7"); // 1 7 3: out of order
        bench.table().recordCue("A", "5", "", "");
        QCOMPARE(bench.cueNumbers(), (QStringList{"1", "3", "5", "7"}));
        QString seven = "7";
        QCOMPARE(bench.table().findCueRow(seven), 4);
    }

    void modelFollowsEveryChange()
    {
        Bench bench(3, {{"1", "2", "One", "10", "20", "30"}});
        CueTableModel model(bench.table());
        // The tester checks the model's structure after every change that follows, failing the
        // test on any breach.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.columnCount(), 6);
        QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QString("1"));
        QCOMPARE(model.data(model.index(0, 2)).toString(), QString("One"));

        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy layout(&model, &QAbstractItemModel::layoutChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

        // Model row 0 is table row 1, and column 4 holds cue 1's level for channel 2, which is 20.
        const QPersistentModelIndex one = model.index(0, 4);
        bench.table().recordCue("A", "0.5", "", "");
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(layout.count(), 0); // inserted at the top, already in order
        bench.table().recordCue("A", "7", "", "");
        QCOMPARE(inserted.count(), 2); // put in its place, the other rows not moved
        QCOMPARE(layout.count(), 0);
        // Cue 7 goes after cues 0.5 and 1, at model row 2.
        QCOMPARE(model.data(model.index(2, 0)).toString(), QString("7"));
        QCOMPARE(one.row(), 1); // the persistent index followed cue 1
        QCOMPARE(one.data().toString(), QString("20"));

        // Model row 1 is table row 2, where cue 1 now stands.
        QVERIFY(model.setData(model.index(1, 3), "55"));
        QCOMPARE(bench.table().cell(2, 3), QString("55"));
        QVERIFY(!model.setData(model.index(1, 0), "9")); // cue numbers are not edited in the grid
        QVERIFY(!(model.flags(model.index(1, 0)) & Qt::ItemIsEditable));
        QVERIFY(model.flags(model.index(1, 1)) & Qt::ItemIsEditable);

        bench.table().loadSceneA("1");
        QCOMPARE(model.data(model.index(1, 0), CueTableModel::CueMarkedRole).toBool(), true);
        QVERIFY(changed.count() >= 2);

        // Table row 3 holds cue 7, so one row is removed.
        bench.table().deleteCueRow(3);
        QCOMPARE(removed.count(), 1);
        // Row 0 of the table supplies the model's headers.
        bench.table().setCell(0, 3, "Ch1");
        QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QString("Ch1"));

        bench.console.setNumChannels(5);
        bench.table().resetCueTable();
        QCOMPARE(reset.count(), 1);
        // Five channels plus the three fixed columns make 8.
        QCOMPARE(model.columnCount(), 8);
        QCOMPARE(model.rowCount(), 1);
        // Deleting the last cue leaves one empty row, so the model still has one row.
        bench.table().deleteCueRow(1);
        QCOMPARE(model.rowCount(), 1);
    }
};

QTEST_GUILESS_MAIN(TestCueTable)
#include "test_cuetable.moc"
