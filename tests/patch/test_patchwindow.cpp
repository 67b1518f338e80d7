/*
 * Drives the SoftPatch window on screen: a grid over the shared PatchListing, an edit box for the
 * selected fader text, name and date labels, four menus, and size rules given in twips through
 * pixels(). Each Rig builds a Console, a FakePlatform whose scripted dialogs and printer record
 * what the window asks for, a SoftPatch, and a PatchWindow that it shows and waits on. Controls
 * are found by object name, input goes through QTest, and results are read back from the grid's
 * model, the console's table and flag, and the recorded dialogs.
 */
#include "engine/Console.h"
#include "patch/PatchEditor.h"
#include "patch/PatchWindow.h"
#include "patch/SoftPatch.h"
#include "support/FakePlatform.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTableView>
#include <QTest>
#include "support/TextFit.h"
#include <QTimer>
#include <QMessageBox>
#include <memory>

namespace {
const QString kFixtures = QStringLiteral(LW_FIXTURES_DIR "/patch/");

struct Rig {
    Console console;
    FakePlatform fakes;
    // A reference into fakes, so the window and the soft patch use the same scripted dialogs that
    // the tests fill.
    ScriptedDialogs& dialogs = fakes.dialogs;
    SoftPatch soft{console, dialogs};
    QAbstractItemModelTester tester{&soft.listing(), QAbstractItemModelTester::FailureReportingMode::QtTest};
    // Held apart from soft, so a test can destroy the window and open another over the same
    // listing.
    std::unique_ptr<PatchWindow> window;

    Rig()
    {
        console.setNumChannels(16);
        open();
    }
    void open()
    {
        // Each call makes a new window over the same soft patch and console, shows it, and waits
        // until it is exposed so clicks land on it.
        window = std::make_unique<PatchWindow>(soft, console, fakes.platform());
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    // Looks a child up by object name; findChild gives null when no child has that name.
    template <typename T> T* find(const char* name) const { return window->findChild<T*>(QString(name)); }
    QTableView* grid() const { return find<QTableView>("MSFlexGrid1"); }
    QLineEdit* edit() const { return find<QLineEdit>("txtSelected"); }
    QString label(const char* name) const { return find<QLabel>(name)->text(); }
    void trigger(const char* name) const { find<QAction>(name)->trigger(); }

    void clickCell(int listingRow, int column)
    {
        // Listing rows count from 1 and model rows from 0; the cell is scrolled into view so its
        // rectangle lies on the viewport.
        const QModelIndex cell = soft.listing().index(listingRow - 1, column);
        grid()->scrollTo(cell);
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->visualRect(cell).center());
    }
};
} // namespace

class TestPatchWindow : public QObject {
    Q_OBJECT
private slots:
    void showsItsNamesCaptionAndMenus()
    {
        Rig rig;
        QCOMPARE(rig.window->objectName(), QString("frmPatch"));
        QCOMPARE(rig.window->windowTitle(), QString("SoftPatch"));
        QVERIFY(rig.grid() && rig.edit() && rig.find<QLabel>("lblPatchName") && rig.find<QLabel>("lblDate"));
        QCOMPARE(rig.grid()->model(), &rig.soft.listing());
        QCOMPARE(rig.find<QAction>("mnuDefaultPatch")->text(), QString("&Default Patch"));
        QCOMPARE(rig.find<QAction>("mnuOpenPatch")->text(), QString("&Open"));
        QCOMPARE(rig.find<QAction>("mnuSavePatch")->text(), QString("&Save"));
        QCOMPARE(rig.find<QAction>("mnuFaderList")->text(), QString("Fader List"));
        const auto menus = rig.window->menuBar()->actions();
        QCOMPARE(menus.size(), 4);
        QCOMPARE(menus[0]->text(), QString("&File"));
        QCOMPARE(menus[1]->text(), QString("&Edit"));
        QCOMPARE(menus[2]->text(), QString("View"));
        QCOMPARE(menus[3]->text(), QString("&Print"));
        QCOMPARE(rig.grid()->model()->headerData(0, Qt::Horizontal).toString(), QString("DMX Channel"));
        // As designed, or wider where the heading needs it in the font at hand.
        QVERIFY(rig.grid()->columnWidth(0) >= rig.window->pixels(1100));
        QVERIFY(rig.grid()->columnWidth(1) >= rig.window->pixels(1200));
    }

    // Headings, labels and the edit box read whole at the first size and after resizes, with the
    // font at hand; the grid's columns and scroll bar fit the window.
    void everyTextIsLegible()
    {
        Rig rig;
        rig.soft.loadPatch(kFixtures + "reverse_odd.patch");
        PatchWindow& w = *rig.window;
        // Height 0 keeps the first size; 1000 twips is below the least height and gets raised, and
        // 12000 is tall.
        for (const int height : {0, 1000, 12000}) {
            if (height)
                w.resize(w.width(), w.pixels(height));
            QCoreApplication::processEvents();
            // cutHeadings and illegibleLabels list every text that does not show whole; both lists
            // must be empty.
            QCOMPARE(cutHeadings(rig.grid()->horizontalHeader()), QStringList());
            const QStringList faults = illegibleLabels(&w);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
            const QLineEdit* edit = rig.edit();
            QVERIFY(edit->height() >= edit->sizeHint().height());
            // The edit box sits above the grid, and the grid ends inside the central widget.
            QVERIFY(edit->geometry().bottom() < rig.grid()->geometry().top());
            const int columns = rig.grid()->columnWidth(0) + rig.grid()->columnWidth(1);
            QVERIFY(columns <= rig.grid()->viewport()->width());
            QVERIFY(rig.grid()->geometry().bottom() < w.centralWidget()->height());
        }
    }

    void clickOnDmxCellSelectsFaderCellAndFillsTheEditBox()
    {
        Rig rig;
        // A click on the DMX column makes the fader cell of the same row current (row 10 is model
        // row 9) and fills the edit box, all selected, so typing replaces it.
        rig.clickCell(10, 0);
        QCOMPARE(rig.grid()->currentIndex(), rig.soft.listing().index(9, 1));
        QVERIFY(rig.grid()->selectionModel()->isSelected(rig.soft.listing().index(9, 1)));
        QCOMPARE(rig.edit()->text(), QString("10"));
        QCOMPARE(rig.edit()->selectedText(), QString("10"));
        QVERIFY(rig.edit()->hasFocus());
    }

    void typingChangesCellTableAndChangedFlag()
    {
        Rig rig;
        rig.clickCell(10, 0);
        // The key replaces the selected 10, and the new text reaches the listing, entry 10 and the
        // changed flag at once.
        QTest::keyClick(rig.edit(), Qt::Key_3);
        QCOMPARE(rig.edit()->text(), QString("3"));
        QCOMPARE(rig.grid()->model()->data(rig.soft.listing().index(9, 1)).toString(), QString("3"));
        QCOMPARE(rig.console.patch[10], 3);
        QVERIFY(rig.console.patchChanged);
    }

    void keysStepRowsAndKeepTheFocus_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("end");
        // Down, Enter and Tab step to the next row and Up to the row before; at row 512 and at row
        // 1 the step stays put.
        QTest::newRow("down") << 10 << int(Qt::Key_Down) << 11;
        QTest::newRow("enter") << 10 << int(Qt::Key_Return) << 11;
        QTest::newRow("tab") << 10 << int(Qt::Key_Tab) << 11;
        QTest::newRow("up") << 10 << int(Qt::Key_Up) << 9;
        QTest::newRow("down on 512") << 512 << int(Qt::Key_Down) << 512;
        QTest::newRow("up on 1") << 1 << int(Qt::Key_Up) << 1;
    }
    void keysStepRowsAndKeepTheFocus()
    {
        QFETCH(int, start);
        QFETCH(int, key);
        QFETCH(int, end);
        Rig rig;
        rig.clickCell(start, 1);
        QTest::keyClick(rig.edit(), Qt::Key(key));
        QCOMPARE(rig.grid()->currentIndex(), rig.soft.listing().index(end - 1, 1));
        QCOMPARE(rig.edit()->text(), QString::number(end));
        QVERIFY(rig.edit()->hasFocus());
        // The flag is set after the step although nothing was typed.
        QVERIFY(rig.console.patchChanged);
    }

    // The Enter that closes a message box is pressed in the box and released here: no step, no change.
    void aReleaseWhosePressWentElsewhereDoesNothing()
    {
        Rig rig;
        rig.clickCell(10, 1);
        // Cleared after the click, so any change made by the stray release would show.
        rig.console.patchChanged = false;
        QMessageBox box(QMessageBox::Information, "Lanternworks", "A message", QMessageBox::Ok, rig.window.get());
        // Once the box's event loop runs, the press reaches the box and closes it; the matching
        // release then goes to the edit box alone.
        QTimer::singleShot(0, &box, [&box] { QTest::keyPress(&box, Qt::Key_Return); });
        box.exec();
        QTest::keyRelease(rig.edit(), Qt::Key_Return);
        QCOMPARE(rig.grid()->currentIndex(), rig.soft.listing().index(9, 1));
        QVERIFY(!rig.console.patchChanged);
    }

    void fileMenuCommandsUpdateTheLabelsAndGrid()
    {
        Rig rig;
        // The menu action opens the queued file and the labels and grid follow; the fixture's
        // first fader text is 2.5.
        rig.dialogs.fileAnswers = {kFixtures + "reverse_odd.patch"};
        rig.trigger("mnuOpenPatch");
        QCOMPARE(rig.label("lblPatchName"), QString::fromUtf8("Rig \"A\" Café"));
        QCOMPARE(rig.label("lblDate"), QString("01/02/2024 10:11:12"));
        QCOMPARE(rig.grid()->model()->data(rig.soft.listing().index(0, 0)).toString(), QString("1"));
        QCOMPARE(rig.grid()->model()->data(rig.soft.listing().index(0, 1)).toString(), QString("2.5"));

        rig.trigger("mnuDefaultPatch");
        QCOMPARE(rig.label("lblPatchName"), QString("defaultPatch"));
        QCOMPARE(rig.grid()->model()->data(rig.soft.listing().index(0, 1)).toString(), QString("1"));
        QCOMPARE(rig.console.patch[1], 1);

        rig.dialogs.promptAnswers = {"typed name"};
        rig.trigger("mnuSavePatch"); // the file dialog is cancelled
        // The typed name reaches the label although the file dialog was cancelled, and no message
        // appears.
        QCOMPARE(rig.label("lblPatchName"), QString("typed name"));
        QVERIFY(rig.dialogs.messages.isEmpty());
    }

    // The listing outlives the window: closing and opening it again shows the patch in force.
    void reopenedWindowShowsTheSameRows()
    {
        Rig rig;
        QVERIFY(rig.soft.loadPatch(kFixtures + "reverse_odd.patch"));
        rig.clickCell(20, 1);
        QTest::keyClicks(rig.edit(), "7");
        // Destroying the window leaves the listing in soft, so the new window shows the typed 7
        // and the loaded rows.
        rig.window->close();
        rig.window.reset();
        rig.open();
        QCOMPARE(rig.grid()->model()->data(rig.soft.listing().index(19, 1)).toString(), QString("7"));
        QCOMPARE(rig.grid()->model()->data(rig.soft.listing().index(1, 1)).toString(), QString("3.5"));
        QCOMPARE(rig.label("lblPatchName"), QString::fromUtf8("Rig \"A\" Café"));
        QCOMPARE(rig.label("lblDate"), QString("01/02/2024 10:11:12"));
        QCOMPARE(rig.console.patch[20], 7);
    }

    // Print sends both listings as one job to the default printer, or offers a PDF without one.
    void printSendsTheListingsToTheDefaultPrinter()
    {
        Rig rig;
        rig.console.patchName = "Rig A";
        // DMX 100 on fader 3 makes fader 3's list read "3 100 ".
        rig.soft.setFaderText(100, "3");
        rig.fakes.printer.printerPresent = true;
        rig.trigger("mnuPrintPatch");
        QCOMPARE(rig.fakes.printer.jobs.size(), std::size_t(1));
        QCOMPARE(rig.fakes.printer.jobs[0].destination, QString("default"));
        const QList<QStringList> pages = rig.fakes.printer.jobs[0].document.pages();
        QCOMPARE(pages.size(), 2);
        QCOMPARE(pages[0][1], QString(" SoftPatch Listing By DMX Channel: Rig A"));
        // The third body line of the fader page is fader 3: a space, the number in five places, a
        // blank mark, and the list.
        QCOMPARE(pages[1][5 + 2], QString("     3 3 100 "));

        // Without a printer the window asks a question instead, and no second job is sent.
        rig.fakes.printer.printerPresent = false;
        rig.trigger("mnuPrintPatch");
        QCOMPARE(rig.dialogs.questions.size(), 1);
        QCOMPARE(rig.fakes.printer.jobs.size(), std::size_t(1));
    }

    void sizeRulesHoldTheWidthAndTheLeastHeight()
    {
        Rig rig;
        PatchWindow& w = *rig.window;
        // 2700 twips, or what the grid's columns need in the font at hand; it stays whatever the
        // operator drags it to.
        const int width = w.width();
        QVERIFY(width >= w.pixels(2700));
        // The height starts at 8010 twips; the grid is 100 twips narrower than the window and 1500
        // twips shorter.
        QCOMPARE(w.height(), w.pixels(8010));
        QCOMPARE(rig.grid()->width(), width - w.pixels(100));
        QCOMPARE(rig.grid()->height(), w.pixels(8010 - 1500));
        // Width requests are ignored, and the height is held at 2200 twips or more; a larger
        // height is taken and the grid follows with its 1500-twip margin.
        w.resize(w.pixels(6000), w.pixels(1000));
        QCOMPARE(w.width(), width);
        QCOMPARE(w.height(), w.pixels(2200));
        w.resize(w.pixels(1000), w.pixels(5000));
        QCOMPARE(w.width(), width);
        QCOMPARE(w.height(), w.pixels(5000));
        QCOMPARE(rig.grid()->height(), w.pixels(5000 - 1500));
        QVERIFY(rig.grid()->geometry().bottom() < rig.window->centralWidget()->height());
    }
};

QTEST_MAIN(TestPatchWindow)
#include "test_patchwindow.moc"
