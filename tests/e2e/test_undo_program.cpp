// Undo and redo in the whole console, by the keys and menus of its windows, with the frames a DMX
// USB Pro on a pseudo-terminal receives: undoing an edit of a cue changes nothing on the wire (the
// cue is a recording; the live scene holds fader positions, not the cue), and undoing a patch edit
// changes the one slot the edit changed, back to what it was.
#include "ConsoleProgram.h"
#include "engine/Console.h"
#include "engine/CueTable.h"
#include "support/DemoShowOnUsbPro.h"
#include "support/UsbProFrames.h"
#include "windows/FadersWindow.h"
#include "windows/WindowNames.h"
#include "windows/WindowSet.h"

#include <QAction>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <algorithm>

using namespace usbpro_frames;

namespace {

// The demo show's console running on the pseudo-terminal.
struct Running {
    Running()
    {
        program.start();
        started = QTest::qWaitFor(
            [this] { return window(window_names::kCueList) && faders() && faders()->isVisible(); }, 10000);
    }
    ~Running()
    {
        program.windows().closeFadersWindow();
        program.finish();
    }
    QWidget* window(const char* name) { return program.windows().window(QString::fromLatin1(name)); }
    FadersWindow* faders() { return program.windows().fadersWindow(); }
    // The frames sent from now on until at least `count` more have gone out (the output tick
    // sends one every 50 ms), as their slots.
    QList<QByteArray> nextFrames(int count = 3)
    {
        rig.usbPro.widget.takeReceived();
        // Too few frames in time show as a list that is short or empty.
        (void)QTest::qWaitFor([&] { return rig.widget.received().size() >= (count + 1) * kFrameSize; }, 5000);
        return framesIn(rig.widget.received());
    }
    // Makes `window` the active one, so that its shortcuts take the keys.
    static bool activate(QWidget* window)
    {
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window);
    }

    DemoShowOnUsbPro rig;
    ConsoleProgram program{rig.fakes.platform()};
    Console& console = program.console();
    bool started = false;
};

// True when every frame holds the slots given.
bool allAre(const QList<QByteArray>& frames, const QByteArray& expected)
{
    return !frames.isEmpty() &&
           std::all_of(frames.begin(), frames.end(), [&](const QByteArray& frame) { return frame == expected; });
}

} // namespace

class TestUndoProgram : public QObject {
    Q_OBJECT
private slots:
    void undoOfACueCellLeavesTheWireAlone()
    {
        Running run;
        QVERIFY(run.rig.ready() && run.started);
        QWidget* cues = run.window(window_names::kCueList);
        QVERIFY(cues);
        QAction* undo = cues->findChild<QAction*>("mnuUndo");
        QAction* redo = cues->findChild<QAction*>("mnuRedo");
        QVERIFY(undo && redo);
        QVERIFY(!undo->isEnabled() && !redo->isEnabled());
        QCOMPARE(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
        QCOMPARE(redo->shortcuts(),
                 QList<QKeySequence>({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}));

        // Cue 1 is live in Scene A, channel 16 at 80 %.
        const QByteArray live = mixedSlotsOfShow(run.rig.show, 0);
        QVERIFY(allAre(run.nextFrames(), live));
        const CueTable& table = run.console.cueTable();
        QCOMPARE(table.cell(1, 3 + 15), QStringLiteral("80"));

        // Typed into that cell: the cue changes, the stage does not.
        QVERIFY(Running::activate(cues));
        auto* grid = cues->findChild<QTableView*>("MSFlexGrid1");
        const QModelIndex cell = grid->model()->index(0, 3 + 15);
        grid->scrollTo(cell);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        auto* editor = cues->findChild<QLineEdit*>("txtSelected");
        QVERIFY(editor->hasFocus());
        QTest::keyClicks(editor, QStringLiteral("5"));
        QCOMPARE(table.cell(1, 3 + 15), QStringLiteral("5"));
        QVERIFY(run.console.showChanged);
        QVERIFY(undo->isEnabled());
        QCOMPARE(undo->text(), QStringLiteral("&Undo Edit Level of Cue 1 Channel 16"));
        QVERIFY(allAre(run.nextFrames(), live));

        // Ctrl+Z in the edit box is the console's undo, not the box's own, and releasing its keys
        // marks nothing changed: the show is as loaded again. The wire never moved.
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(table.cell(1, 3 + 15), QStringLiteral("80"));
        QVERIFY(!run.console.showChanged);
        QVERIFY(!undo->isEnabled() && redo->isEnabled());
        QCOMPARE(redo->text(), QStringLiteral("&Redo Edit Level of Cue 1 Channel 16"));
        QVERIFY(allAre(run.nextFrames(), live));

        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(table.cell(1, 3 + 15), QStringLiteral("5"));
        QVERIFY(run.console.showChanged);
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(table.cell(1, 3 + 15), QStringLiteral("5"));
        QVERIFY(allAre(run.nextFrames(), live));
    }

    void undoOfAPatchRowPutsBackItsSlotOnly()
    {
        Running run;
        QVERIFY(run.rig.ready() && run.started);
        run.faders()->findChild<QAction*>("mnuSoftPatch")->trigger();
        QWidget* patch = nullptr;
        QTRY_VERIFY((patch = run.window(window_names::kPatch)) && patch->isVisible());
        QAction* undo = patch->findChild<QAction*>("mnuUndo");
        QVERIFY(undo && !undo->isEnabled());

        const QByteArray live = mixedSlotsOfShow(run.rig.show, 0);
        QVERIFY(allAre(run.nextFrames(), live));

        // DMX 16 from channel 13 (30 %) instead of channel 16 (80 %): that slot alone changes.
        QVERIFY(Running::activate(patch));
        auto* grid = patch->findChild<QTableView*>("MSFlexGrid1");
        grid->scrollTo(grid->model()->index(15, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(15, 1)).center());
        auto* editor = patch->findChild<QLineEdit*>("txtSelected");
        QCOMPARE(editor->text(), QStringLiteral("16"));
        QTest::keyClicks(editor, QStringLiteral("13"));
        QVERIFY(run.console.patchChanged);
        QCOMPARE(undo->text(), QStringLiteral("&Undo Fader Number of DMX Channel 16"));
        QByteArray repatched = live;
        repatched[15] = char(76); // 30 % of 255, floored
        QVERIFY(allAre(run.nextFrames(), repatched));

        // One undo takes back both keys typed, and the slot returns.
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(editor->text(), QStringLiteral("16"));
        QCOMPARE(run.console.patch[16], 16);
        QVERIFY(!run.console.patchChanged);
        QVERIFY(allAre(run.nextFrames(), live));

        QTest::keyClick(editor, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(editor->text(), QStringLiteral("13"));
        QVERIFY(allAre(run.nextFrames(), repatched));
    }
};

QTEST_MAIN(TestUndoProgram)
#include "test_undo_program.moc"
