/*
 * Qt Test cases drive a CueListWindow built over the console, table and show of a CueListFixture,
 * checking its widgets, grid model, mouse and key handling, menus, printing and geometry. The
 * Windowed helper opens the window as soon as it is built and passes two hooks that count Exit and
 * Arrange All Windows. It also turns the table's 1-based rows into model indexes, so tests can
 * click cells where they are drawn. Each test makes its own Windowed, so no state carries over
 * from one test to the next. Results are read back from the grid's proxy model, the console's
 * flags and what fakes.dialogs and fakes.printer recorded.
 */
#include "CueListFixture.h"
#include "engine/CueTableModel.h"
#include "platform/gui/FixedColumnTableView.h"
#include "playback/CueListWindow.h"
#include "platform/gui/Twips.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <QMessageBox>
#include <QCheckBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <memory>

using twips::toPx;

namespace {

// Opens the window at once. By default it holds three cues over four channels; the loaded-show
// test passes no cues and eight channels instead.
struct Windowed : CueListFixture {
    explicit Windowed(const QList<QStringList>& cues = threeCues(), int channels = 4)
        : CueListFixture(channels, cues)
    {
        open();
    }
    // Builds a new window over the same console and show, so calling it again after window.reset()
    // shows the table as it stands then.
    void open()
    {
        window = std::make_unique<CueListWindow>(console, shows, fakes.platform(),
                                                 CueListController::Hooks{[this] { ++exits; }, [this] { ++arranges; }});
    }
    FixedColumnTableView* grid() { return window->grid(); }
    QAbstractItemModel* model() { return grid()->model(); }
    // Finds the label by object name and returns its text, as the label text the test reads.
    QString label(const char* name) { return window->findChild<QLabel*>(name)->text(); }
    // The cell editor; after a click on a cell, typing into it edits that cell.
    QLineEdit* editor() { return window->findChild<QLineEdit*>("txtSelected"); }
    QAction* action(const char* name) { return window->findChild<QAction*>(name); }

    // Clicks a cell where the user sees it: the cue numbers in the fixed column, the rest in the grid.
    QWidget* viewportOf(int column)
    {
        return column == 0 ? grid()->fixedColumnView()->viewport() : grid()->viewport();
    }
    // Rows are 1-based as the table counts them, so row 1 is model row 0. Scrolling first keeps
    // the index inside the viewport before its rectangle is taken.
    QPoint centreOf(int row, int column)
    {
        // The point has to be measured in the same view that the click is sent to, or it would be
        // in another viewport's coordinates.
        QTableView* view = column == 0 ? grid()->fixedColumnView() : static_cast<QTableView*>(grid());
        const QModelIndex index = model()->index(row - 1, column);
        view->scrollTo(index);
        return view->visualRect(index).center();
    }
    void click(int row, int column)
    {
        const QPoint at = centreOf(row, column);
        QTest::mouseClick(viewportOf(column), Qt::LeftButton, {}, at);
    }
    // The plain click before mouseDClick follows the event order of a real double click, so the
    // window sees one pick and then the double click.
    void doubleClick(int row, int column)
    {
        const QPoint at = centreOf(row, column);
        QTest::mouseClick(viewportOf(column), Qt::LeftButton, {}, at);
        // A real double click ends with a release, as a click does.
        QTest::mouseDClick(viewportOf(column), Qt::LeftButton, {}, at);
        QTest::mouseRelease(viewportOf(column), Qt::LeftButton, {}, at);
    }

    std::unique_ptr<CueListWindow> window;
    // Calls made through the two hooks; both start at 0, and the menu test expects 1 of each.
    int exits = 0;
    int arranges = 0;
};

// Reads the caption of whichever kind of object the name found. '<missing>' for null and '<no
// text>' for any other kind make QCOMPARE print what was found instead of crashing.
QString textOf(QObject* object)
{
    if (auto* menu = qobject_cast<QMenu*>(object))
        return menu->title();
    if (auto* action = qobject_cast<QAction*>(object))
        return action->text();
    if (auto* label = qobject_cast<QLabel*>(object))
        return label->text();
    return object ? QStringLiteral("<no text>") : QStringLiteral("<missing>");
}

} // namespace

class TestCueListWindow : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs an object name with the caption the window must give it; '&' marks the
    // mnemonic letter as Qt writes it.
    void namesAndCaptions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("file menu") << "mnuFile" << "&File";
        QTest::newRow("open show") << "mnuOpenShow" << "Open Show";
        QTest::newRow("save") << "mnuSave" << "Save";
        QTest::newRow("save show as") << "mnuSaveShow" << "Save Show As...";
        QTest::newRow("exit") << "mnuExit" << "E&xit";
        QTest::newRow("print") << "mnuPrint" << "&Print";
        QTest::newRow("save cue") << "mnuSaveCue" << "SaveCue";
        QTest::newRow("delete cue") << "mnuDeleteCue" << "DeleteCue";
        QTest::newRow("window menu") << "mnuWindow" << "Window";
        QTest::newRow("arrange") << "mnuArrange" << "Arrange All Windows";
        QTest::newRow("help") << "mnuHelp" << "Help";
        QTest::newRow("show caption") << "Label2" << "Show:";
    }
    void namesAndCaptions()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        Windowed w;
        // findChild searches menus, actions and labels alike under the window.
        QCOMPARE(textOf(w.window->findChild<QObject*>(name)), text);
    }

    void windowLayout()
    {
        Windowed w;
        QCOMPARE(w.window->objectName(), QStringLiteral("frmCueList"));
        // '[*]' is where Qt puts the unsaved mark when isWindowModified is true.
        QCOMPARE(w.window->windowTitle(), QStringLiteral("Cue Listing[*]"));
        for (const char* name : {"lblShowName", "lblDate", "Label1"})
            QVERIFY2(w.window->findChild<QLabel*>(name), name);
        QVERIFY(w.window->findChild<QLabel*>("Label1")->font().bold());
        QVERIFY(w.editor());
        QCOMPARE(w.grid()->objectName(), QStringLiteral("MSFlexGrid1"));

        QStringList bar;
        // The menu bar's actions are its top-level menus in bar order, so the comparison checks
        // order as well as names.
        for (QAction* a : w.window->menuBar()->actions())
            bar << a->text();
        QCOMPARE(bar, (QStringList{"&File", "&Edit", "&Print", "SaveCue", "DeleteCue", "Window", "Help"}));
        // F2 reaches Arrange All Windows.
        QCOMPARE(w.action("mnuArrange")->shortcut(), QKeySequence(Qt::Key_F2));
    }

    void gridShowsTheConsolesTable()
    {
        Windowed w;
        // The grid's model is an identity proxy over a CueTableModel that reads the console's own
        // table; the address comparison shows they are one object.
        auto* proxy = qobject_cast<QIdentityProxyModel*>(w.model());
        QVERIFY(proxy);
        auto* tableModel = qobject_cast<CueTableModel*>(proxy->sourceModel());
        QVERIFY(tableModel);
        QCOMPARE(&tableModel->table(), &w.table());
        // The tester watches the proxy for breaches of Qt's model rules while this test runs and
        // reports any as a QtTest failure.
        QAbstractItemModelTester tester(w.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);

        QCOMPARE(w.model()->rowCount(), 3);
        QCOMPARE(w.model()->columnCount(), 7);
        // Table row r is model row r − 1; columns are numbered the same in both.
        for (int row = 1; row <= 3; ++row)
            for (int column = 0; column < 7; ++column)
                QCOMPARE(w.model()->index(row - 1, column).data().toString(), w.table().cell(row, column));
        QStringList headings;
        for (int column = 0; column < 7; ++column)
            headings << w.model()->headerData(column, Qt::Horizontal).toString();
        // Three fixed headings, then one per channel numbered from 1: four channels make seven
        // columns.
        QCOMPARE(headings, (QStringList{"Cue", "Fade", "Title", "1", "2", "3", "4"}));
        QVERIFY(!w.grid()->verticalHeader()->isVisible());

        // Widths of Cue, Fade and Title in twips, converted to pixels with toPx.
        const QList<int> twips{500, 500, 3500};
        for (int column = 0; column < 3; ++column)
            QCOMPARE(w.grid()->columnWidth(column), toPx(twips[column]));
        // Channel columns: 400 twips, or wider where the font needs it to show a full level.
        const int channelWidth = w.grid()->columnWidth(3);
        QVERIFY(channelWidth >= toPx(400));
        QVERIFY(channelWidth > w.grid()->fontMetrics().horizontalAdvance("100"));
        for (int column = 4; column < 7; ++column)
            QCOMPARE(w.grid()->columnWidth(column), channelWidth);

        // The cue numbers stay in place: the fixed view shows column 0 alone, as wide as the grid's.
        QTableView* fixed = w.grid()->fixedColumnView();
        // The fixed view shares the grid's model, so it shows the same rows.
        QCOMPARE(fixed->model(), w.model());
        QVERIFY(!fixed->isColumnHidden(0));
        for (int column = 1; column < 7; ++column)
            QVERIFY(fixed->isColumnHidden(column));
        // Its width equals column 0's, so it shows only the cue numbers.
        QCOMPARE(fixed->width(), w.grid()->columnWidth(0));

        // Uniform rows.
        QCOMPARE(w.grid()->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
        // Rows 1 and 3 compared: fixed section sizes keep every row the same height.
        QCOMPARE(w.grid()->rowHeight(0), w.grid()->rowHeight(2));
    }

    // Typing one digit must write the table and raise dataChanged for that cell alone; a
    // modelReset would make every view rebuild.
    void aCellEditIsOneCellChangeNotAReset()
    {
        Windowed w;
        QSignalSpy resets(w.model(), &QAbstractItemModel::modelReset);
        QSignalSpy changes(w.model(), &QAbstractItemModel::dataChanged);
        // Column 4 is channel 2, so this edits cue 2's channel 2. The click selects the editor's
        // text, so the typed digit replaces it.
        w.click(2, 4);
        QTest::keyClicks(w.editor(), "7");
        QCOMPARE(w.table().cell(2, 4), QStringLiteral("7"));
        QCOMPARE(w.model()->index(1, 4).data().toString(), QStringLiteral("7"));
        QCOMPARE(resets.size(), 0);
        // Any dataChanged that was emitted must span one index: its top-left equals its
        // bottom-right.
        for (const QList<QVariant>& change : changes) {
            const auto from = change[0].value<QModelIndex>();
            const auto to = change[1].value<QModelIndex>();
            QCOMPARE(from, to);
        }
    }

    void mouseAndKeysReachTheController()
    {
        Windowed w;
        // The window must be shown and exposed before it can take mouse events.
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));

        // A single click on a cue number picks that cue: the label names it and the cell turns
        // yellow.
        w.click(3, 0);
        QCOMPARE(w.label("Label1"), QStringLiteral("Cue: 3"));
        QCOMPARE(w.model()->index(2, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 0));

        // The release that ends a double click does not pick the cue again.
        w.doubleClick(3, 0);
        // A double click loads the cue into Scene B and gives its cell a light cyan background
        // instead.
        QCOMPARE(w.label("Label1"), QStringLiteral("Cue 3 Loaded into Scene B"));
        QCOMPARE(w.model()->index(2, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(200, 255, 255));

        // Row 1, column 5 is cue 1's channel 3. The editor takes its text, turns yellow and
        // selects the text, so typing replaces it.
        w.click(1, 5);
        QCOMPARE(w.editor()->text(), QStringLiteral("30"));
        QCOMPARE(w.editor()->palette().color(QPalette::Base), QColor(255, 255, 0));
        QCOMPARE(w.editor()->selectedText(), QStringLiteral("30"));
        // '120' is written to the table as typed and marks the show changed; the range check waits
        // for Return.
        QTest::keyClicks(w.editor(), "120");
        QCOMPARE(w.table().cell(1, 5), QStringLiteral("120"));
        QVERIFY(w.console.showChanged);
        // Return warns that 120 is out of range, yet still moves right to column 6, whose '40' the
        // editor then holds. Left goes back to column 5 and shows the 120 kept in the table.
        QTest::keyClick(w.editor(), Qt::Key_Return);
        QCOMPARE(w.fakes.dialogs.messages, QStringList{"Level must be between 0 and 100"});
        QCOMPARE(w.table().currentColumn(), 6);
        QCOMPARE(w.editor()->text(), QStringLiteral("40"));
        QTest::keyClick(w.editor(), Qt::Key_Left);
        QCOMPARE(w.table().currentColumn(), 5);
        QCOMPARE(w.editor()->text(), QStringLiteral("120"));
    }

    // The Enter that closes a message box is pressed in the box and released in the cue list: it
    // starts no edit and changes nothing. A release the window saw pressed still acts.
    void aReleaseWhosePressWentElsewhereDoesNothing()
    {
        Windowed w;
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        w.click(1, 5);
        // Cleared so that any change caused by the stray releases below would show up.
        w.console.showChanged = false;
        QMessageBox box(QMessageBox::Information, "Lanternworks", "A message", QMessageBox::Ok, w.window.get());
        // exec() runs a nested event loop, so the Return press is queued to reach the box once it
        // is open; Return closes it through Ok.
        QTimer::singleShot(0, &box, [&box] { QTest::keyPress(&box, Qt::Key_Return); });
        box.exec();
        // Only releases reach the cue list here. Their presses went to the box or never happened,
        // so the column stays at 5 and the show stays unchanged.
        QTest::keyRelease(w.editor(), Qt::Key_Return);
        QTest::keyRelease(w.window.get(), Qt::Key_Right);
        QCOMPARE(w.table().currentColumn(), 5);
        QVERIFY(!w.console.showChanged);

        // A press and a release both seen by the editor do act: Return moves on to column 6.
        QTest::keyPress(w.editor(), Qt::Key_Return);
        QTest::keyRelease(w.editor(), Qt::Key_Return);
        QCOMPARE(w.table().currentColumn(), 6);
    }

    void menusReachTheController()
    {
        Windowed w;
        // Cue 2 is made current, so both cue menus act on it.
        w.table().setCurrentCell(2, 0);
        w.action("mnuSaveCue")->trigger();
        // Save Cue prompts for a number, proposing the current cue's.
        QCOMPARE(w.fakes.dialogs.promptProposals, QStringList{"2"});
        w.action("mnuDeleteCue")->trigger();
        // Delete Cue removes the current cue, leaving cues 1 and 3.
        QCOMPARE(w.cueNumbers(), (QStringList{"1", "3"}));
        w.action("mnuHelp")->trigger();
        QCOMPARE(w.fakes.dialogs.messages, QStringList{"Could not open Lanternworks.chm help file"});
        w.action("mnuExit")->trigger();
        w.action("mnuArrange")->trigger();
        // Exit and Arrange go only to the hooks passed in open(), once each.
        QCOMPARE(w.exits, 1);
        QCOMPARE(w.arranges, 1);
        w.action("mnuOpenShow")->trigger();
        w.action("mnuSaveShow")->trigger();
        // Open Show and Save Show As each open one file dialog, whose filters are recorded.
        QCOMPARE(w.fakes.dialogs.fileFilters.size(), 2);
    }

    // The caption carries the unsaved mark as the faders window's does; Save clears it and
    // writes the show's own file without a dialog.
    void theCaptionMarksUnsavedChangesAndSaveClearsThem()
    {
        Windowed w;
        QTemporaryDir folder;
        const QString path = folder.filePath("show.shw");
        // The queued answer is the path that the Save Show As dialog returns.
        w.fakes.dialogs.fileAnswers = {path};
        w.action("mnuSaveShow")->trigger(); // Save Show As gives the show its file
        QVERIFY(!w.window->isWindowModified());
        // A console edit such as a channel label sets the mark again.
        w.console.editChannelLabel(1, "Stage");
        QVERIFY(w.window->isWindowModified());
        QVERIFY(w.window->windowTitle().endsWith("[*]"));
        w.action("mnuSave")->trigger();
        QVERIFY(!w.window->isWindowModified());
        // Still only the first dialog: Save wrote to the path the show already had.
        QCOMPARE(w.fakes.dialogs.fileFilters.size(), 1);
        QVERIFY(QFile(path).size() > 0);
        // patchChanged alone is also enough to count as unsaved.
        w.console.patchChanged = true;
        QVERIFY(w.window->isWindowModified());
        // Ctrl+S reaches Save.
        QCOMPARE(w.action("mnuSave")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    }

    // Print sends the listing under the window's caption, one job per copy.
    void printSendsTheListingOncePerCopy()
    {
        Windowed w;
        // The caption set on the table becomes the heading of the printout.
        w.table().setCaptionText("Cue Listing: Demo saved: today");
        w.fakes.printer.printerPresent = true;
        // A printer is reported present and the copies answer is 2, so two jobs are expected.
        w.fakes.printer.copiesChosen = 2;
        w.action("mnuPrint")->trigger();
        // QTRY_COMPARE spins the event loop until both jobs have arrived or it times out.
        QTRY_COMPARE(w.fakes.printer.jobs.size(), std::size_t(2));
        const QStringList lines = w.fakes.printer.jobs[0].document.lines();
        // Seven lines: the caption comes first, and the last three are one per cue.
        QCOMPARE(lines.size(), 2 + 2 + 3);
        QCOMPARE(lines[0], QString("Cue Listing: Demo saved: today"));
        // Cue 3's row begins with its number and fade, each right-aligned in five characters, then
        // its title.
        QVERIFY(lines[6].startsWith("    3    2 Blue"));
        QCOMPARE(w.fakes.printer.jobs[1].document.lines(), lines);
    }

    void stretchesToTheScreenOnLoad()
    {
        Windowed w;
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Without being shown, the window has already been stretched to reach the right edge of
        // the primary screen and to stop 500 twips short of its bottom edge.
        QCOMPARE(w.window->width(), screen.width() - w.window->x());
        QCOMPARE(w.window->height(), screen.height() - w.window->y() - toPx(500));
    }

    void gridFollowsTheWindowSize()
    {
        Windowed w;
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        w.window->resize(700, 500);
        QTRY_COMPARE(w.window->size(), QSize(700, 500));
        // The grid keeps margins of toPx(100) across and toPx(1500) down: a window of 700 by 500
        // pixels gives 700 − toPx(100) by 500 − toPx(1500).
        QCOMPARE(w.grid()->size(), QSize(700 - toPx(100), 500 - toPx(1500)));

        // Too low for the grid: it keeps its size.
        const QSize before = w.grid()->size();
        // At this height the grid would get no height at all, so the resize leaves it unchanged.
        w.window->resize(600, toPx(1500));
        QTRY_COMPARE(w.window->width(), 600);
        // The height must end at or under toPx(1500), whatever the window system allowed.
        QVERIFY(w.window->height() - toPx(1500) < 1);
        QCOMPARE(w.grid()->size(), before);
    }

    void aWindowOpenedAgainShowsTheTableAsItIs()
    {
        Windowed w;
        w.click(2, 2);
        QTest::keyClicks(w.editor(), "Edited");
        // '2.5' saves the current cue as a new cue, which the table orders between 2 and 3.
        w.fakes.dialogs.promptAnswers.push_back("2.5");
        w.action("mnuSaveCue")->trigger();
        // reset() destroys the window, but the table lives in the fixture and keeps the edits.
        w.window.reset();
        QCOMPARE(w.cueNumbers(), (QStringList{"1", "2", "2.5", "3"}));

        // The new window builds its model from the table as it is now: four rows, the edited title
        // and the usual title width.
        w.open();
        QCOMPARE(w.model()->rowCount(), 4);
        QStringList shown;
        for (int row = 0; row < 4; ++row)
            shown << w.model()->index(row, 0).data().toString();
        QCOMPARE(shown, (QStringList{"1", "2", "2.5", "3"}));
        QCOMPARE(w.model()->index(1, 2).data().toString(), QStringLiteral("Edited"));
        QCOMPARE(w.grid()->columnWidth(2), toPx(3500));
    }

    void aLoadedShowRefillsTheGrid()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("eight.shw");
        {
            CueListFixture source(8, {{"1", "2", "One"}, {"2", "2", "Two"}, {"5", "2", "Five"}});
            source.console.showName = QStringLiteral("Eight");
            // A fixed date text, so the caption and the date label can be compared exactly.
            source.shows.setDateText([] { return QStringLiteral("today"); });
            QVERIFY(source.shows.saveShowFile(path));
        }
        Windowed w({}, 8);
        w.console.showDate.clear();
        // Loading refills the model and rebuilds the grid for eight channels, in columns 3 to 10.
        QVERIFY(w.shows.loadShow(path));
        QCOMPARE(w.model()->rowCount(), 3);
        QCOMPARE(w.model()->index(2, 2).data().toString(), QStringLiteral("Five"));
        QCOMPARE(w.grid()->columnWidth(2), toPx(3500));
        // Column 10 is channel 8: it is as wide as channel 1 and hidden in the fixed view.
        QCOMPARE(w.grid()->columnWidth(10), w.grid()->columnWidth(3));
        QVERIFY(w.grid()->fixedColumnView()->isColumnHidden(10));
        // The caption is 'Cue Listing: ' + name + ' saved: ' + date, followed by the modified
        // placeholder.
        QCOMPARE(w.window->windowTitle(), QStringLiteral("Cue Listing: Eight saved: today[*]"));
        QCOMPARE(w.label("lblShowName"), QStringLiteral("Eight"));
        QCOMPARE(w.label("lblDate"), QStringLiteral("today"));
    }

    // Edit > Cue Timing opens the current cue's timing as fields; OK writes the compact text into
    // its Fade cell (the grid shows it there), one undo step; a link the table cannot take keeps
    // the dialog open with the reason.
    void timingDialogEditsTheCurrentCue()
    {
        Windowed w;
        // Cue 2 is made current; its Fade cell holds '5'.
        w.table().setCurrentCell(2, 0);
        w.action("mnuTiming")->trigger();
        auto* dialog = w.window->findChild<QDialog*>("frmCueTiming");
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Timing of Cue 2"));
        const auto box = [&](const char* name) { return dialog->findChild<QDoubleSpinBox*>(name); };
        // A plain '5' opens as 5 s up and 5 s down.
        QCOMPARE(box("txtUp")->value(), 5.0);
        QCOMPARE(box("txtDown")->value(), 5.0);
        // The follow time stays disabled until its check box is ticked.
        QVERIFY(!box("txtFollow")->isEnabled());
        box("txtDown")->setValue(8);
        box("txtDownDelay")->setValue(1.5);
        dialog->findChild<QCheckBox*>("chkFollow")->setChecked(true);
        box("txtFollow")->setValue(0.25);
        dialog->findChild<QLineEdit*>("txtLink")->setText(QStringLiteral("1"));
        // The label follows the fields as they change, in the compact order: times, delays,
        // follow, link.
        QCOMPARE(dialog->findChild<QLabel*>("lblTiming")->text(), QStringLiteral("5/8 d0/1.5 f0.25 >1"));
        dialog->accept();
        QCOMPARE(w.table().cell(2, 1), QStringLiteral("5/8 d0/1.5 f0.25 >1"));
        QCOMPARE(w.model()->index(1, 1).data().toString(), QStringLiteral("5/8 d0/1.5 f0.25 >1"));
        // The whole write is a single undo step, named after the cue.
        QCOMPARE(w.console.showHistory().undoText(), QStringLiteral("Edit Fade Time of Cue 2"));
        w.console.showHistory().undo();
        QCOMPARE(w.table().cell(2, 1), QStringLiteral("5"));

        // A cue deleted while its dialog is open: nothing is written, the dialog says why.
        w.action("mnuTiming")->trigger();
        // QTRY_VERIFY waits until the dialog found by name is shown again.
        QTRY_VERIFY((dialog = w.window->findChild<QDialog*>("frmCueTiming")) && dialog->isVisible());
        // Cue 2 is removed while its dialog is still open.
        w.table().deleteCueRow(2);
        dialog->accept();
        // accept() is refused: the dialog stays open and names the missing cue.
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->findChild<QLabel*>("lblProblem")->text(), QStringLiteral("No cue 2"));
        dialog->reject();
    }
};

QTEST_MAIN(TestCueListWindow)
#include "test_cuelistwindow.moc"
