/*
 * Drives SubmasterBank, the submaster window's state, against a real Console whose output goes to
 * a RecordingOutput and whose prompts are answered from ScriptedDialogs' queued answers. Rig sets
 * the submaster count, builds the columns for a screen width, lays them out at a window width,
 * then clears the recorded output, so each test counts only its own mixer runs. The tests trace
 * how a column maps to a submaster through the page offset, and how a scroller value stands for
 * level 255 minus itself. They check that flashes, labels, scenes and flags write the console's
 * tables, and that table writes made behind the bank show only after a layout or a page selection.
 */
#include "engine/Console.h"
#include "submasters/SubmasterBank.h"
#include "support/RecordingOutput.h"
#include "support/ScriptedDialogs.h"

#include <QSignalSpy>
#include <QTest>
#include <limits>

namespace {

// A screen of 1024 pixels at 15 twips a pixel: 13 columns.
constexpr double kScreen = 15360;
// The window's design width: 8 submasters a page.
constexpr double kDesignWidth = 10545;

// A console of 16 channels with its submaster window built and laid out at the design width.
struct Rig {
    // The count is set before buildColumns and layout, so the tabs and shown columns follow it.
    // Clearing output.calls last drops the sends made while setting up.
    explicit Rig(int submasters = 16)
    {
        console.setOutputRouting(&output);
        console.setNumChannels(16);
        console.resetFaderBank();
        console.cueTable().resetCueTable();
        console.numSubmasters = submasters;
        bank.buildColumns(kScreen);
        bank.layout(kDesignWidth);
        output.calls.clear();
    }
    // Records cue `number` with channel 3 at `level` percent (and the others off) from Scene A.
    void recordCue(const QString& number, int channel3)
    {
        // Fader positions run inverted: 100 is off and 0 is full. Index 2 (channel 3) sits at 100
        // minus the level, so level 40 puts it at 60. Every fader goes back to 100 afterwards so
        // that Scene A adds nothing to later output.
        for (int i = 0; i < 16; ++i)
            console.setFaderPosition(i, i == 2 ? 100 - channel3 : 100);
        console.cueTable().recordCue("A", number, "", "");
        for (int i = 0; i < 16; ++i)
            console.setFaderPosition(i, 100);
    }
    // Each "send" the RecordingOutput logged counts as one mixer run; tests use it to prove that a
    // step recomputed output or left it alone.
    int mixerRuns() const { return int(output.calls.count("send")); }
    QStringList tabCaptions() const
    {
        QStringList captions;
        for (const auto& tab : bank.tabs())
            captions << tab.caption;
        return captions;
    }
    // Only visible columns, in column order; their captions are the submaster numbers the current
    // page shows.
    QStringList shownFlashCaptions() const
    {
        QStringList captions;
        for (int c = 0; c < bank.columnCount(); ++c)
            if (bank.column(c).shown)
                captions << bank.column(c).flashCaption;
        return captions;
    }

    RecordingOutput output;
    Console console;
    ScriptedDialogs dialogs;
    // Members are constructed in declaration order, so console and dialogs, which the bank is
    // given, exist before it and outlive it.
    SubmasterBank bank{console, dialogs};
};

} // namespace

class TestSubmasterBank : public QObject {
    Q_OBJECT
private slots:
    void buildCreatesColumnsForTheScreenWidth_data()
    {
        QTest::addColumn<double>("screenTwips");
        QTest::addColumn<int>("columns");
        // Expected counts fit one column plus one for each 1185 twips, capped at 257: 15360 / 1185
        // is 12.96, so 12 + 1 = 13. Zero and NaN widths still give one column.
        QTest::newRow("1024 px at 15 twips") << 15360.0 << 13;
        QTest::newRow("narrower than one pitch") << 1000.0 << 1;
        QTest::newRow("no screen") << 0.0 << 1;
        QTest::newRow("not a number") << qQNaN() << 1;
        QTest::newRow("wide enough for 256 more") << 256.0 * 1185 << 257;
        QTest::newRow("wider than that") << 1e9 << 257;
    }
    void buildCreatesColumnsForTheScreenWidth()
    {
        QFETCH(double, screenTwips);
        QFETCH(int, columns);
        Console console;
        ScriptedDialogs dialogs;
        SubmasterBank bank(console, dialogs);
        QCOMPARE(bank.columnCount(), 0);
        QCOMPARE(bank.caption(), QString("Submasters"));
        bank.buildColumns(screenTwips);
        QCOMPARE(bank.columnCount(), columns);
        QCOMPARE(bank.pageOffset(), 0);
        const int last = columns - 1;
        // Labels stop at Sub 256; the tables' spare room above is unlabelled.
        QCOMPARE(bank.column(last).label, last < 256 ? QString("Sub %1").arg(last + 1) : QString());
        QCOMPARE(bank.column(last).flashCaption, QString::number(last + 1));
        // Before any layout only the first column is shown; the last column's flash caption is its
        // number even past 256, where its label is empty.
        QVERIFY(bank.column(0).shown);
        QCOMPARE(bank.column(last).shown, last == 0);
    }

    void pagesAndTabs_data()
    {
        QTest::addColumn<int>("submasters");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<QStringList>("lastPageFlashes");
        QTest::newRow("16") << 16 << QStringList{"1-8", "9-16"}
                            << QStringList{"9", "10", "11", "12", "13", "14", "15", "16"};
        QTest::newRow("17") << 17 << QStringList{"1-8", "9-16", "17-17"} << QStringList{"17"};
    }
    void pagesAndTabs()
    {
        QFETCH(int, submasters);
        QFETCH(QStringList, tabs);
        QFETCH(QStringList, lastPageFlashes);
        Rig rig(submasters);
        // At the design width of 10545 twips a page holds 8 columns, so 17 submasters need a third
        // tab, captioned 17-17, whose key T17 is 1 + 8 * 2.
        QCOMPARE(rig.bank.subsPerPage(), 8);
        QCOMPARE(rig.tabCaptions(), tabs);
        QCOMPARE(rig.bank.tabs().front().key, QString("T1"));
        QCOMPARE(rig.bank.tabs().back().key, QString("T%1").arg(1 + 8 * (tabs.size() - 1)));
        QCOMPARE(rig.bank.currentTab(), 0);
        QCOMPARE(rig.bank.caption(), QString(" %1 Submasters").arg(submasters));
        QCOMPARE(rig.shownFlashCaptions(), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8"}));

        // Selecting the last tab moves the offset by 8 for each earlier tab, and column 0 then
        // shows submaster offset + 1, all without a send.
        rig.bank.selectTab(int(tabs.size()) - 1);
        QCOMPARE(rig.bank.pageOffset(), 8 * (int(tabs.size()) - 1));
        QCOMPARE(rig.shownFlashCaptions(), lastPageFlashes);
        QCOMPARE(rig.bank.column(0).label, QString("Sub %1").arg(rig.bank.pageOffset() + 1));
        QCOMPARE(rig.mixerRuns(), 0); // showing a page changes no level
    }

    void pageKeyGivesTheFirstSubmaster_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("offset");
        // A key names its page's first submaster, so T9 is offset 8. An empty, zero or negative
        // key falls back to the first page.
        QTest::newRow("T9") << "T9" << 8;
        QTest::newRow("T1") << "T1" << 0;
        QTest::newRow("empty key") << "" << 0;
        QTest::newRow("T0") << "T0" << 0;
        QTest::newRow("T-5") << "T-5" << 0;
    }
    void pageKeyGivesTheFirstSubmaster()
    {
        QFETCH(QString, key);
        QFETCH(int, offset);
        Rig rig;
        rig.bank.selectPage(key);
        QCOMPARE(rig.bank.pageOffset(), offset);
        QCOMPARE(rig.bank.currentTab(), offset / 8);
    }

    void pagesNearTheEndOfTheTables()
    {
        // A show may use 301 submasters: a page there hides the columns past index 300.
        Rig rig(301);
        // 301 is 37 full pages plus 5, so the last tab starts at 1 + 8 * 37 = 297, and columns 0
        // to 4 are indexes 296 to 300.
        QCOMPARE(rig.bank.tabs().back().caption, QString("297-301"));
        rig.bank.selectPage("T297");
        QCOMPARE(rig.shownFlashCaptions(), (QStringList{"297", "298", "299", "300", "301"}));
        rig.bank.setScrollerValue(4, 0);
        QCOMPARE(rig.console.subLevel[300], 255);
        rig.bank.setScrollerValue(5, 0); // past the tables: left alone
        // Column 5 would be index 301, so only the column-4 set reached the mixer, hence one run.
        QCOMPARE(rig.mixerRuns(), 1);
    }

    void relabelOnThePageShown()
    {
        Rig rig;
        // On the second page column 0 is submaster 9, index 8, so the prompt, the proposal and the
        // write all name 9 while subLabel[0] keeps its default.
        rig.bank.selectTab(1);
        rig.dialogs.promptAnswers = {"Wash"};
        rig.bank.changeLabel(0);
        QCOMPARE(rig.dialogs.prompts, QStringList{"Enter new label for submaster  9"});
        QCOMPARE(rig.dialogs.promptTitles, QStringList{"Label Submaster"});
        QCOMPARE(rig.dialogs.promptProposals, QStringList{"Sub 9"});
        QCOMPARE(rig.console.subLabel[8], QString("Wash"));
        QCOMPARE(rig.console.subLabel[0], QString("Sub 1"));
        QCOMPARE(rig.bank.column(0).label, QString("Wash"));
        QVERIFY(rig.console.showChanged);

        // Cancel (an empty answer) changes nothing.
        rig.console.showChanged = false;
        // Nothing is queued for this prompt; the test expects label 10 and showChanged to be left
        // as they were.
        rig.bank.changeLabel(1);
        QCOMPARE(rig.dialogs.prompts.last(), QString("Enter new label for submaster  10"));
        QCOMPARE(rig.console.subLabel[9], QString("Sub 10"));
        QVERIFY(!rig.console.showChanged);
    }

    void numberOfSubmasters_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("changed");
        // Answers below 8 or above 256, unreadable or overflowing keep 16 yet still mark the show
        // changed; 12.9 is cut to 12. Only an empty answer leaves showChanged false.
        QTest::newRow("7") << "7" << 16 << true;
        QTest::newRow("8") << "8" << 8 << true;
        QTest::newRow("256") << "256" << 256 << true;
        QTest::newRow("257") << "257" << 16 << true;
        QTest::newRow("12.9") << "12.9" << 12 << true;
        QTest::newRow("not a number") << "many" << 16 << true;
        QTest::newRow("huge") << "1e400" << 16 << true;
        QTest::newRow("empty or cancel") << "" << 16 << false;
    }
    void numberOfSubmasters()
    {
        QFETCH(QString, answer);
        QFETCH(int, count);
        QFETCH(bool, changed);
        Rig rig;
        // Starting on page 2 shows that the one layout returns to offset 0 whatever the answer; 12
        // submasters give (12 + 7) / 8 = 2 tabs.
        rig.bank.selectTab(1);
        rig.dialogs.promptAnswers = {answer};
        QSignalSpy layouts(&rig.bank, &SubmasterBank::layoutChanged);
        rig.bank.askNumberOfSubmasters();
        QCOMPARE(rig.dialogs.prompts, QStringList{"Number of Submasters"});
        QCOMPARE(rig.dialogs.promptTitles, QStringList{"Number of Submaster"});
        QCOMPARE(rig.dialogs.promptProposals, QStringList{" 16"});
        QCOMPARE(rig.console.numSubmasters, count);
        QCOMPARE(rig.console.showChanged, changed);
        // The layout runs whatever the answer: back on page 1, tabs for the count.
        QCOMPARE(layouts.count(), 1);
        QCOMPARE(rig.bank.pageOffset(), 0);
        QCOMPARE(int(rig.bank.tabs().size()), (count + 7) / 8);
        QCOMPARE(rig.bank.caption(), QString(" %1 Submasters").arg(count));
    }

    void flashHoldsFullAndGivesBackTheLevel()
    {
        Rig rig;
        rig.recordCue("1", 100);
        rig.dialogs.promptAnswers = {"1"};
        // The queued answer assigns cue 1 to submaster 1; scroller 155 then sets its level to 255
        // - 155 = 100.
        rig.bank.changeScene(0);
        rig.bank.setScrollerValue(0, 155);
        QCOMPARE(rig.console.subLevel[0], 100);
        QCOMPARE(int(rig.console.dmxOut[3]), 99); // 100/255 of 100 % is 39 %

        // The flash drives the level and the column text to 255; the scroller keeps 155, which is
        // what a release restores.
        rig.bank.flashDown(0);
        QCOMPARE(rig.console.subLevel[0], 255);
        QCOMPARE(rig.bank.column(0).level, QString("255"));
        QCOMPARE(int(rig.console.dmxOut[3]), 255);
        // A second button pressed and released while the first still holds: still full.
        rig.bank.flashDown(0);
        // The release with true as its second argument leaves the hold at 255; only the following
        // plain release restores 100 and scroller 155.
        rig.bank.flashUp(0, true);
        QCOMPARE(rig.console.subLevel[0], 255);
        rig.bank.flashUp(0);
        QCOMPARE(rig.console.subLevel[0], 100);
        QCOMPARE(rig.bank.scrollerValue(0), 155);
        QCOMPARE(int(rig.console.dmxOut[3]), 99);
        // A release this button never saw pressed restores nothing.
        rig.bank.setScrollerValue(0, 200);
        // Scroller 200 is level 55; with no flash held, this release keeps 55 instead of restoring
        // the earlier 100.
        rig.bank.flashUp(0);
        QCOMPARE(rig.console.subLevel[0], 55);
    }

    void flashEndsWithItsPageAndNeverSticks()
    {
        Rig rig;
        rig.bank.setScrollerValue(0, 155);
        rig.bank.flashDown(0);
        QCOMPARE(rig.console.subLevel[0], 255);
        rig.bank.selectTab(1); // the flash ends with its page
        QCOMPARE(rig.console.subLevel[0], 100);
        rig.bank.flashUp(0); // the release after the page changed
        // The release after the page change must not act on page 2's column 0, which is submaster
        // 9 (index 8), still at 0.
        QCOMPARE(rig.console.subLevel[8], 0);
        QCOMPARE(rig.console.subLevel[0], 100);
        // A release that got lost leaves no flash stuck: the next press and release work.
        rig.bank.selectTab(0);
        rig.bank.setScrollerValue(1, 55);
        // Scroller 55 is level 200. Two presses and one release must end at 200, so a repeated
        // press must not keep the flashed 255 as the level to return to.
        rig.bank.flashDown(1); // its release never comes
        rig.bank.flashDown(1);
        rig.bank.flashUp(1);
        QCOMPARE(rig.console.subLevel[1], 200);
    }

    void independentHoldsTheChannelWhateverTheGrandMaster_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("grandMaster");
        QTest::addColumn<int>("dmx");
        // Grand master values run inverted: 0 is full and 255 is down. With channel 3 recorded at
        // 40 %, an independent submaster at 255 gives 40 % of 255 = 102 whatever the grand master.
        // At level 0 it holds the channel at 0, even though Scene A puts it at full.
        QTest::newRow("level 0, grand master full") << 0 << 0 << 0;
        QTest::newRow("level 0, grand master half") << 0 << 128 << 0;
        QTest::newRow("level 0, grand master down") << 0 << 255 << 0;
        QTest::newRow("level 255, grand master full") << 255 << 0 << 102;
        QTest::newRow("level 255, grand master down") << 255 << 255 << 102;
    }
    void independentHoldsTheChannelWhateverTheGrandMaster()
    {
        QFETCH(int, level);
        QFETCH(int, grandMaster);
        QFETCH(int, dmx);
        Rig rig;
        rig.recordCue("1", 40);
        rig.dialogs.promptAnswers = {"1"};
        rig.bank.changeScene(0);
        rig.console.setFaderPosition(2, 0); // Scene A channel 3 at full
        rig.console.setGrandMaster(grandMaster);
        rig.bank.setIndependent(0, 1);
        QCOMPARE(rig.console.subIndependent[0], 1);
        QCOMPARE(rig.bank.column(0).independent, 1);
        // The scroller is set to 255 - level, and updateLevels recomputes output before dmxOut[3]
        // is read.
        rig.bank.setScrollerValue(0, 255 - level);
        rig.console.updateLevels();
        QCOMPARE(int(rig.console.dmxOut[3]), dmx);

        // Cleared, the scenes and the grand master decide again.
        rig.bank.setIndependent(0, 0);
        // Cleared, channel 3 follows Scene A at full scaled by the grand master: grand master 128
        // gives 127. No updateLevels call is made, so setIndependent itself reran the mixer.
        QCOMPARE(int(rig.console.dmxOut[3]), (255 - grandMaster) * 255 / 255);
    }

    void independentMixesLtpDoesNot()
    {
        Rig rig;
        // Changing the independent flag reruns the mixer once and marks the show changed; the LTP
        // flag marks it changed too, but the run count stays at 1.
        rig.bank.setIndependent(2, 1);
        QCOMPARE(rig.mixerRuns(), 1);
        QVERIFY(rig.console.showChanged);
        rig.console.showChanged = false;
        rig.bank.setLtp(2, 1);
        QCOMPARE(rig.console.subLTP[2], 1);
        QCOMPARE(rig.bank.column(2).ltp, 1);
        QVERIFY(rig.console.showChanged);
        QCOMPARE(rig.mixerRuns(), 1);
    }

    void allZeroAndAllFullReachEverySubmaster()
    {
        Rig rig;
        rig.recordCue("1", 100);
        rig.dialogs.promptAnswers = {"1"};
        rig.bank.changeScene(0);
        // Levels j % 200 + 1 run from 1 to 200, so all 256 start nonzero. Doing this from page 2
        // shows that allZero and allFull reach submasters off the page shown.
        for (int j = 0; j < 256; ++j)
            rig.console.subLevel[std::size_t(j)] = j % 200 + 1;
        rig.bank.selectTab(1);
        rig.output.calls.clear();

        rig.bank.allZero();
        for (int j = 0; j < 256; ++j)
            QCOMPARE(rig.console.subLevel[std::size_t(j)], 0);
        // One mixer run covers all 256 writes, and every column reads level 0 with scroller 255,
        // its inverse.
        QCOMPARE(rig.mixerRuns(), 1);
        QCOMPARE(int(rig.console.dmxOut[3]), 0);
        for (int c = 0; c < rig.bank.columnCount(); ++c) {
            QCOMPARE(rig.bank.column(c).level, QString("0"));
            QCOMPARE(rig.bank.scrollerValue(c), 255);
        }

        rig.bank.allFull();
        for (int j = 0; j < 256; ++j)
            QCOMPARE(rig.console.subLevel[std::size_t(j)], 255);
        QCOMPARE(rig.console.subLevel[256], 0); // the tables' spare room stays as it was
        QCOMPARE(int(rig.console.dmxOut[3]), 255);
        QCOMPARE(rig.bank.column(0).level, QString("255"));
        QCOMPARE(rig.bank.scrollerValue(0), 0);
    }

    void assignedCueIsACopy()
    {
        Rig rig;
        rig.recordCue("4", 10);
        rig.recordCue("5", 60);
        rig.recordCue("6", 20);
        // Blanks around the answer are trimmed, so " 5 " assigns cue 5, whose channel 3 (index 2)
        // is 60. The proposal is the submaster's current cue: 0 before assignment and 5 when asked
        // again.
        rig.dialogs.promptAnswers = {" 5 "};
        rig.bank.changeScene(2);
        QCOMPARE(rig.dialogs.prompts, QStringList{"Enter new scene for submaster  3"});
        QCOMPARE(rig.dialogs.promptTitles, QStringList{"Assign Scene to Submaster"});
        QCOMPARE(rig.dialogs.promptProposals, QStringList{"0"});
        QCOMPARE(rig.console.subCue[2], 5.0);
        QCOMPARE(int(rig.console.subChannelLevel(2, 2)), 60);
        QCOMPARE(rig.bank.column(2).scene, QString("5"));
        CueTable& table = rig.console.cueTable();
        // Assigning also moves the cue table's current row to cue 5's row.
        QCOMPARE(table.cell(table.currentRow(), 0), QString("5"));
        QVERIFY(rig.console.showChanged);
        QCOMPARE(rig.console.subLevel[2], 0); // the level is not touched

        // An edit of cue 5 in the cue list does not reach the submaster until it is assigned again.
        table.setCell(table.currentRow(), 3 + 2, "80");
        // The edit wrote column 3 + 2 of that row, which the reassignment below shows is channel 3
        // (80); until then the submaster keeps its own level of 60.
        QCOMPARE(int(rig.console.subChannelLevel(2, 2)), 60);
        rig.dialogs.promptAnswers = {"5"};
        rig.bank.changeScene(2);
        QCOMPARE(rig.dialogs.promptProposals.last(), QString("5"));
        QCOMPARE(int(rig.console.subChannelLevel(2, 2)), 80);
    }

    // A cue number that is not in the cue table assigns nothing: the column keeps the cue the
    // submaster has, the show is not marked changed, and a message says why. Cancel says nothing.
    void unknownOrEmptyCueAssignsNothing_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("message");
        // 5.0 finds no cue though cue 5 exists, and a number with trailing letters or 20 digits
        // finds nothing. The message quotes the trimmed answer, as -5 shows. Blanks only count as
        // cancel and show no message.
        const QString none = QStringLiteral(" does not exist: nothing was assigned to submaster 1");
        QTest::newRow("not in the table") << "99" << "Cue 99" + none;
        QTest::newRow("5.0 is not 5") << "5.0" << "Cue 5.0" + none;
        QTest::newRow("letters after the number") << "5a" << "Cue 5a" + none;
        QTest::newRow("20 digits") << "12345678901234567890" << "Cue 12345678901234567890" + none;
        QTest::newRow("negative") << " -5 " << "Cue -5" + none;
        QTest::newRow("blanks only") << "   " << QString();
        QTest::newRow("cancel") << "" << QString();
    }
    void unknownOrEmptyCueAssignsNothing()
    {
        QFETCH(QString, answer);
        QFETCH(QString, message);
        Rig rig;
        rig.recordCue("4", 10);
        rig.recordCue("5", 60);
        // The first answer assigns cue 4, so the refused second answer has something to leave in
        // place. showChanged is cleared in between so that only the second call is judged.
        rig.dialogs.promptAnswers = {"4", answer};
        rig.bank.changeScene(0);
        rig.console.showChanged = false;
        // The spy starts after the first assignment, so any columnChanged would come from the
        // refused one.
        QSignalSpy shown(&rig.bank, &SubmasterBank::columnChanged);
        rig.bank.changeScene(0);
        QCOMPARE(rig.bank.column(0).scene, QString("4"));
        QCOMPARE(rig.console.subCue[0], 4.0);
        QCOMPARE(int(rig.console.subChannelLevel(2, 0)), 10);
        QVERIFY(!rig.console.showChanged);
        QCOMPARE(rig.dialogs.messages, message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(shown.count(), 0);
    }

    // A show loaded while the window is open: the tabs follow its count, every column shows its
    // submasters, the page shown stays, and a flash gives back the new show's level.
    void aLoadedShowIsShownAndFlashesGiveBackItsLevels()
    {
        Rig rig(24);
        // Scroller 55 sets submaster 1 to 200; the flash on page 2's column 1 holds submaster 10
        // at 255 across the load.
        rig.bank.setScrollerValue(0, 55); // submaster 1 at 200 in the old show
        rig.bank.selectTab(1);
        rig.bank.flashDown(1); // submaster 10 held at full over the load
        QSignalSpy layouts(&rig.bank, &SubmasterBank::layoutChanged);

        // What a show load leaves in the tables: 12 submasters, new labels, cues and levels.
        rig.console.numSubmasters = 12;
        // Cues j + 0.5 and levels 10 * j make each column traceable: page 2's column 1 is index 9,
        // so scene 9.5, level 90, scroller 255 - 90 = 165.
        for (int j = 0; j < 12; ++j) {
            rig.console.subLabel[std::size_t(j)] = QString("New %1").arg(j + 1);
            rig.console.subCue[std::size_t(j)] = j + 0.5;
            rig.console.subLevel[std::size_t(j)] = 10 * j;
        }
        // The load notice brings one layout; 12 submasters give tabs 1-8 and 9-12, and the second
        // page stays shown with 4 columns.
        rig.console.notifyShowLoaded();
        QCOMPARE(layouts.count(), 1);
        QCOMPARE(rig.tabCaptions(), (QStringList{"1-8", "9-12"}));
        QCOMPARE(rig.bank.caption(), QString(" 12 Submasters"));
        QCOMPARE(rig.bank.currentTab(), 1);
        QCOMPARE(rig.shownFlashCaptions(), (QStringList{"9", "10", "11", "12"}));
        QCOMPARE(rig.bank.column(1).label, QString("New 10"));
        QCOMPARE(rig.bank.column(1).scene, QString("9.5"));
        QCOMPARE(rig.bank.column(1).level, QString("90"));
        QCOMPARE(rig.bank.scrollerValue(1), 165);
        rig.bank.flashUp(1); // the flash held over the load lets go without giving back its level
        QCOMPARE(rig.console.subLevel[9], 90);

        rig.bank.selectTab(0);
        QCOMPARE(rig.bank.column(0).level, QString("0"));
        rig.bank.flashDown(0);
        QCOMPARE(rig.console.subLevel[0], 255);
        rig.bank.flashUp(0);
        QCOMPARE(rig.console.subLevel[0], 0); // the new show's level, not the old 200
    }

    void resizeReturnsToTheFirstPage_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("heldWidth");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<QStringList>("tabs");
        // Columns per page follow the width: 10545 gives 8, 12000 gives 9 and 3000 gives 2.
        // Narrower widths are held at 3000, so windowWidth reads 3000. 30000 allows 24, more than
        // the 16 submasters, hence one tab, 1-16.
        QTest::newRow("wider") << 12000.0 << 12000.0 << 9 << QStringList{"1-9", "10-16"};
        QTest::newRow("same width") << kDesignWidth << kDesignWidth << 8 << QStringList{"1-8", "9-16"};
        QTest::newRow("narrowest") << 3000.0 << 3000.0 << 2 << QStringList{"1-2",  "3-4",   "5-6",   "7-8",
                                                                           "9-10", "11-12", "13-14", "15-16"};
        QTest::newRow("too narrow") << 1000.0 << 3000.0 << 2
                                    << QStringList{"1-2",  "3-4",   "5-6",   "7-8",
                                                   "9-10", "11-12", "13-14", "15-16"};
        QTest::newRow("wider than all") << 30000.0 << 30000.0 << 24 << QStringList{"1-16"};
    }
    void resizeReturnsToTheFirstPage()
    {
        QFETCH(double, width);
        QFETCH(double, heldWidth);
        QFETCH(int, perPage);
        QFETCH(QStringList, tabs);
        Rig rig;
        rig.bank.selectTab(1);
        QCOMPARE(rig.bank.pageOffset(), 8);
        // Any layout, even at the same width, returns to offset 0 and tab 0. A column is shown
        // only where both the page size and the 16 submasters reach.
        rig.bank.layout(width);
        QCOMPARE(rig.bank.pageOffset(), 0);
        QCOMPARE(rig.bank.currentTab(), 0);
        QCOMPARE(rig.bank.windowWidth(), heldWidth);
        QCOMPARE(rig.bank.subsPerPage(), perPage);
        QCOMPARE(rig.tabCaptions(), tabs);
        for (int c = 0; c < rig.bank.columnCount(); ++c) {
            QCOMPARE(rig.bank.column(c).shown, c < perPage && c < 16);
            QCOMPARE(rig.bank.column(c).label, QString("Sub %1").arg(c + 1));
        }
    }

    void scrollerValueFromCode_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("held");
        QTest::newRow("inside") << 100 << 100;
        QTest::newRow("top") << 0 << 0;
        QTest::newRow("bottom") << 255 << 255;
        // Values are clamped to 0..255, the int extremes included, and the level written is 255
        // minus the clamped value.
        QTest::newRow("below the top") << -50 << 0;
        QTest::newRow("past the bottom") << 300 << 255;
        QTest::newRow("far below") << std::numeric_limits<int>::min() << 0;
        QTest::newRow("far past") << std::numeric_limits<int>::max() << 255;
    }
    void scrollerValueFromCode()
    {
        QFETCH(int, value);
        QFETCH(int, held);
        Rig rig;
        rig.bank.selectTab(1);
        // On page 2, column 3 is submaster 12, index 11. Setting level 55 first makes every row's
        // value a change, so exactly one columnChanged is expected.
        rig.bank.setScrollerValue(3, 200); // level 55 first, so that every value is a change
        QSignalSpy changed(&rig.bank, &SubmasterBank::columnChanged);
        rig.bank.setScrollerValue(3, value);
        QCOMPARE(rig.bank.scrollerValue(3), held);
        QCOMPARE(rig.console.subLevel[11], 255 - held);
        QCOMPARE(rig.bank.column(3).level, QString::number(255 - held));
        QCOMPARE(rig.console.subLevel[3], 0); // page 1's column 3 is another submaster
        QCOMPARE(changed.count(), 1);
    }

    void scrollerSetsThatChangeNothing()
    {
        Rig rig;
        rig.bank.setScrollerValue(1, 100);
        rig.output.calls.clear();
        // Repeating the scroller's current value runs no mixer. Column indexes -1 and columnCount
        // are ignored, and reading them gives -1.
        rig.bank.setScrollerValue(1, 100); // the value it has
        QCOMPARE(rig.mixerRuns(), 0);
        rig.bank.setScrollerValue(-1, 0);
        rig.bank.setScrollerValue(rig.bank.columnCount(), 0);
        QCOMPARE(rig.mixerRuns(), 0);
        QCOMPARE(rig.bank.scrollerValue(-1), -1);
        QCOMPARE(rig.bank.scrollerValue(rig.bank.columnCount()), -1);
        // On the last page of 17 only column 0 is in use: column 1 would be submaster 18.
        rig.console.numSubmasters = 17;
        // Relayout for 17 submasters; page 3 starts at 17, so column 1 is index 17, past the
        // count. Every action on it does nothing, and the queued answers are never asked for.
        rig.bank.layout(kDesignWidth);
        rig.bank.selectTab(2);
        rig.bank.setScrollerValue(1, 0);
        rig.bank.full(1);
        rig.bank.flashDown(1);
        rig.bank.setIndependent(1, 1);
        rig.dialogs.promptAnswers = {"x", "1"};
        rig.bank.changeLabel(1);
        rig.bank.changeScene(1);
        QCOMPARE(rig.console.subLevel[17], 0);
        QCOMPARE(rig.console.subIndependent[17], 0);
        QCOMPARE(rig.console.subLabel[17], QString("Sub 18"));
        QVERIFY(rig.dialogs.prompts.isEmpty());
        QCOMPARE(rig.mixerRuns(), 0);
    }

    void columnsRedrawOnlyOnPageSelectionAndLayout()
    {
        Rig rig;
        rig.bank.setScrollerValue(0, 155); // level 100
        // A show load writes the tables behind the window's back.
        rig.console.subLevel[0] = 50;
        rig.console.subLabel[0] = "Loaded";
        QCOMPARE(rig.bank.column(0).level, QString("100"));
        QCOMPARE(rig.bank.column(0).label, QString("Sub 1"));
        // Asking for the level the stale column shows still makes it the level.
        rig.bank.setScrollerValue(0, 155);
        // The set writes 100 over the table's 50, even though 155 is the value the stale column
        // already held.
        QCOMPARE(rig.console.subLevel[0], 100);

        rig.console.subLevel[0] = 50;
        rig.bank.selectTab(0);
        QCOMPARE(rig.bank.column(0).level, QString("50"));
        QCOMPARE(rig.bank.column(0).label, QString("Loaded"));
        // Selecting the page reads the tables again: level 50 shows as scroller 255 - 50 = 205.
        QCOMPARE(rig.bank.scrollerValue(0), 205);
    }

    void storedValuesOutsideTheRangesAreShownNotChanged()
    {
        Rig rig;
        rig.console.subLevel[0] = 300;
        rig.console.subLevel[1] = -5;
        rig.console.subIndependent[0] = 2;
        rig.console.subLTP[1] = -1;
        // Layout shows stored values as they are but clamps the scroller: 300 gives scroller 0 and
        // -5 gives 255. The tables and flags are not rewritten, and no mixer runs.
        rig.bank.layout(kDesignWidth);
        QCOMPARE(rig.bank.column(0).level, QString("300"));
        QCOMPARE(rig.bank.scrollerValue(0), 0);
        QCOMPARE(rig.bank.column(1).level, QString("-5"));
        QCOMPARE(rig.bank.scrollerValue(1), 255);
        QCOMPARE(rig.bank.column(0).independent, 2);
        QCOMPARE(rig.bank.column(1).ltp, -1);
        QCOMPARE(rig.console.subLevel[0], 300);
        QCOMPARE(rig.console.subLevel[1], -5);
        QCOMPARE(rig.mixerRuns(), 0);
        // Full asks for 255, which the stored 300 is not.
        rig.bank.full(0);
        QCOMPARE(rig.console.subLevel[0], 255);
    }
};

// Runs under a QCoreApplication: the bank's signals and QSignalSpy need no widgets.
QTEST_GUILESS_MAIN(TestSubmasterBank)
#include "test_submasterbank.moc"
