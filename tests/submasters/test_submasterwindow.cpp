/*
 * Tests a shown SubmasterWindow over a SubmasterBank and Console, reaching every control through
 * its object name and, for per-column controls, its column index. Each test builds a fresh Rig, so
 * no console levels, labels or dialog answers carry over between tests. The tests check names,
 * twip placements and colours. They also check that a scroller's value is the level turned upside
 * down, that flashing and the all-full button reach the console, that right-clicks prompt through
 * ScriptedDialogs, and that the menu and resizing rebuild the pages.
 */
#include "engine/Console.h"
#include "platform/gui/Twips.h"
#include "submasters/SubmasterBank.h"
#include "submasters/SubmasterWindow.h"
#include "support/RecordingOutput.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <memory>

namespace {

// A screen of 1024 pixels at 15 twips a pixel: 13 columns.
constexpr double kScreen = 15360;

// Member order matters: bank is built from console and dialogs, which are declared before it, and
// window is declared last so it is destroyed before the bank it shows.
struct Rig {
    Rig()
    {
        // The console is set up before the window exists, so the window is built over a reset
        // fader bank and cue table.
        console.setOutputRouting(&output);
        console.setNumChannels(16);
        console.resetFaderBank();
        console.cueTable().resetCueTable();
        window = std::make_unique<SubmasterWindow>(bank, kScreen);
        window->show();
        // On failure QVERIFY returns from the constructor early and records the failure against
        // the running test.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    template <typename T> T* find(const QString& name) const { return window->findChild<T*>(name); }
    template <typename T> T* at(const char* name, int c) const
    {
        // For example, at<QLabel>("lblSub", 3) looks for a child named "lblSub_3"; findChild gives
        // null when there is none, which the column-13 check relies on.
        return find<T>(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(c));
    }
    // A control's place on the window's client area, below the menu bar.
    QRect placeOf(const QWidget* w) const
    {
        // Mapping to the central widget leaves the menu bar's height out, so places compare
        // directly with twip rectangles.
        return QRect(w->mapTo(window->centralWidget(), QPoint(0, 0)), w->size());
    }
    QTabBar* tabs() const { return find<QTabBar>("TabStrip1"); }
    void clickTab(int index) const
    {
        // Clicks the middle of the tab, as an operator would, so the bank's page change goes
        // through the tab bar's own signal.
        QTest::mouseClick(tabs(), Qt::LeftButton, {}, tabs()->tabRect(index).center());
    }

    RecordingOutput output;
    Console console;
    ScriptedDialogs dialogs;
    SubmasterBank bank{console, dialogs};
    std::unique_ptr<SubmasterWindow> window;
};

} // namespace

class TestSubmasterWindow : public QObject {
    Q_OBJECT
private slots:
    void controlsCarryTheirNamesPlacesAndColours()
    {
        Rig rig;
        QCOMPARE(rig.window->objectName(), QString("frmSubmasters"));
        QCOMPARE(rig.window->windowTitle(), QString(" 16 Submasters"));
        QCOMPARE(rig.bank.columnCount(), 13);
        QCOMPARE(rig.bank.subsPerPage(), 8);
        for (const char* name : {"lblSub", "lblScene", "lblLevel", "cmdFull", "Scroller", "cmdZero",
                                 "cmdFlash", "chkIndependent", "chkLTP"}) {
            // Columns 0 to 12 exist and 13 does not, matching the 13 columns the screen width
            // allows.
            QVERIFY2(rig.at<QWidget>(name, 0) && rig.at<QWidget>(name, 12), name);
            QVERIFY2(!rig.at<QWidget>(name, 13), name);
            // Only the first page of 8 columns is shown, so column 7 is visible and column 8 is
            // hidden.
            QVERIFY2(rig.at<QWidget>(name, 7)->isVisible(), name);
            QVERIFY2(!rig.at<QWidget>(name, 8)->isVisible(), name);
        }
        for (const char* name : {"cmdAllFull", "cmdAllZero", "lblTitleLabel", "lblTitleScene", "lblTitleBump",
                                 "lblTitleIndependent", "lblTitleLTP"})
            QVERIFY2(rig.find<QWidget>(name), name);
        QCOMPARE(rig.find<QPushButton>("cmdAllFull")->text(), QString("All Full"));
        QCOMPARE(rig.find<QLabel>("lblTitleScene")->text(), QString("Scene#"));
        QCOMPARE(rig.find<QAction>("mnuNumberOfSubmasters")->text(), QString("Number of Submasters"));
        QCOMPARE(rig.window->menuBar()->actions().front()->text(), QString("Config"));

        QCOMPARE(rig.tabs()->count(), 2);
        QCOMPARE(rig.tabs()->tabText(1), QString("9-16"));
        QCOMPARE(rig.at<QLabel>("lblSub", 2)->text(), QString("Sub 3"));
        QCOMPARE(rig.at<QPushButton>("cmdFlash", 2)->text(), QString("3"));
        QCOMPARE(rig.at<QLabel>("lblLevel", 2)->text(), QString("0"));
        QCOMPARE(rig.at<QLabel>("lblScene", 2)->text(), QString("0"));

        // Columns follow one another at the label's width; colours as the console has them.
        QCOMPARE(rig.placeOf(rig.at<QLabel>("lblSub", 3)),
                 twips::toPx(QRect(735 + 3 * 1185, 570, 1185, 225)));
        QCOMPARE(rig.placeOf(rig.at<QScrollBar>("Scroller", 1)),
                 twips::toPx(QRect(1110 + 1185, 1740, 390, 2520)));
        QCOMPARE(rig.placeOf(rig.at<QCheckBox>("chkLTP", 12)),
                 twips::toPx(QRect(1185 + 12 * 1185, 5475, 270, 225)));
        QCOMPARE(rig.placeOf(rig.find<QPushButton>("cmdAllZero")), twips::toPx(QRect(75, 4365, 915, 285)));
        QCOMPARE(rig.at<QLabel>("lblSub", 0)->palette().color(QPalette::Window), QColor(128, 0, 0));
        QCOMPARE(rig.at<QLabel>("lblScene", 0)->palette().color(QPalette::Window), QColor(0, 0, 128));
        QCOMPARE(rig.at<QLabel>("lblLevel", 0)->palette().color(QPalette::Window), QColor(64, 64, 64));
        QCOMPARE(rig.at<QLabel>("lblLevel", 0)->palette().color(QPalette::WindowText), QColor(255, 255, 255));
        QCOMPARE(rig.window->centralWidget()->palette().color(QPalette::Window), QColor(0, 0, 0));
        const QScrollBar* scroller = rig.at<QScrollBar>("Scroller", 0);
        QCOMPARE(scroller->orientation(), Qt::Vertical);
        QCOMPARE(scroller->minimum(), 0);
        QCOMPARE(scroller->maximum(), 255);
        // A scroller at its maximum means level 0, since the level label above reads "0".
        QCOMPARE(scroller->value(), 255);
    }

    void scrollerValueChangesAreLevelChanges()
    {
        Rig rig;
        QScrollBar* scroller = rig.at<QScrollBar>("Scroller", 3);
        scroller->setValue(100); // set from code: the value-change event still fires
        // The level is 255 minus the value: 255 − 100 = 155, sent to the output once.
        QCOMPARE(rig.console.subLevel[3], 155);
        QCOMPARE(rig.at<QLabel>("lblLevel", 3)->text(), QString("155"));
        QCOMPARE(rig.output.calls.count("send"), 1);

        QTest::mouseClick(rig.at<QPushButton>("cmdFull", 3), Qt::LeftButton);
        QCOMPARE(scroller->value(), 0);
        QCOMPARE(rig.console.subLevel[3], 255);
        QTest::mouseClick(rig.at<QPushButton>("cmdZero", 3), Qt::LeftButton);
        QCOMPARE(scroller->value(), 255);
        QCOMPARE(rig.console.subLevel[3], 0);

        // The command line's path moves the scroller the operator sees.
        rig.bank.setScrollerValue(3, 55);
        QCOMPARE(scroller->value(), 55);
        // 255 − 55 = 200 is shown once the bank moves the scroller.
        QCOMPARE(rig.at<QLabel>("lblLevel", 3)->text(), QString("200"));

        // Any mouse button flashes.
        QPushButton* flash = rig.at<QPushButton>("cmdFlash", 3);
        QTest::mousePress(flash, Qt::RightButton);
        // While pressed, the submaster jumps to full and its scroller to 0.
        QCOMPARE(rig.console.subLevel[3], 255);
        QCOMPARE(scroller->value(), 0);
        QTest::mouseRelease(flash, Qt::RightButton);
        // Release brings back the level held before the flash, 200 with value 55.
        QCOMPARE(rig.console.subLevel[3], 200);
        QCOMPARE(scroller->value(), 55);

        QTest::mouseClick(rig.at<QCheckBox>("chkIndependent", 3), Qt::LeftButton);
        QCOMPARE(rig.console.subIndependent[3], 1);
        QTest::mouseClick(rig.at<QCheckBox>("chkLTP", 3), Qt::LeftButton);
        QCOMPARE(rig.console.subLTP[3], 1);

        QTest::mouseClick(rig.find<QPushButton>("cmdAllFull"), Qt::LeftButton);
        QCOMPARE(rig.console.subLevel[255], 255);
        QCOMPARE(rig.at<QScrollBar>("Scroller", 7)->value(), 0);
        // All Full reaches columns beyond the one just used; column 7 reads full.
        QCOMPARE(rig.at<QLabel>("lblLevel", 7)->text(), QString("255"));
    }

    void rightClickRelabelsAndAssigns()
    {
        Rig rig;
        rig.clickTab(1);
        // The second tab shifts every column by 8, so column 0 now shows submaster 9.
        QCOMPARE(rig.bank.pageOffset(), 8);
        QCOMPARE(rig.at<QPushButton>("cmdFlash", 0)->text(), QString("9"));

        QLabel* label = rig.at<QLabel>("lblSub", 0);
        QTest::mouseClick(label, Qt::LeftButton);
        // A left click must not prompt at all.
        QVERIFY(rig.dialogs.prompts.isEmpty());
        // Answers are consumed in order: "Wash" for the label prompt, then "7" for the scene
        // prompt.
        rig.dialogs.promptAnswers = {"Wash", "7"};
        QTest::mousePress(label, Qt::RightButton);
        // The prompt text is compared exactly, including its double space.
        QCOMPARE(rig.dialogs.prompts, QStringList{"Enter new label for submaster  9"});
        QCOMPARE(rig.console.subLabel[8], QString("Wash"));
        QCOMPARE(label->text(), QString("Wash"));

        QTest::mousePress(rig.at<QLabel>("lblScene", 1), Qt::RightButton);
        // Column 1 on the second page is submaster 10.
        QCOMPARE(rig.dialogs.prompts.last(), QString("Enter new scene for submaster  10"));
        // There is no cue 7: the column keeps the submaster's cue, and the operator is told.
        QCOMPARE(rig.at<QLabel>("lblScene", 1)->text(), QString("0"));
        QCOMPARE(rig.dialogs.messages,
                 QStringList{"Cue 7 does not exist: nothing was assigned to submaster 10"});
    }

    void menuAndResizeLayOutThePages()
    {
        Rig rig;
        rig.dialogs.promptAnswers = {"17"};
        rig.find<QAction>("mnuNumberOfSubmasters")->trigger();
        QCOMPARE(rig.window->windowTitle(), QString(" 17 Submasters"));
        // 17 submasters at 8 a page need three tabs, the last holding only submaster 17.
        QCOMPARE(rig.tabs()->count(), 3);
        rig.clickTab(2);
        QVERIFY(rig.at<QWidget>("Scroller", 0)->isVisible());
        QVERIFY(!rig.at<QWidget>("Scroller", 1)->isVisible());

        // Resizing returns to the first page, with as many columns as fit.
        rig.window->resize(twips::toPx(12000), rig.window->height());
        QCOMPARE(rig.bank.pageOffset(), 0);
        QCOMPARE(rig.tabs()->currentIndex(), 0);
        // If the width stays 12000 twips, (12000 − 500) / 1185 = 9.7, so 9 columns fit; the actual
        // width is used in case the window adjusts it.
        QCOMPARE(rig.bank.subsPerPage(), int((twips::fromPx(rig.window->width()) - 500) / 1185));
        QCOMPARE(rig.at<QPushButton>("cmdFlash", 0)->text(), QString("1"));
        QVERIFY(rig.at<QWidget>("Scroller", 1)->isVisible());
        // The window never gets narrower than its least width.
        rig.window->resize(10, rig.window->height());
        // At its least width the window holds two columns.
        QCOMPARE(rig.bank.subsPerPage(), 2);
    }
};

// QTEST_MAIN creates the application and runs each private slot as a test; the moc include is
// needed because Q_OBJECT is declared in this source file.
QTEST_MAIN(TestSubmasterWindow)
#include "test_submasterwindow.moc"
