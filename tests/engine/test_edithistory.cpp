#include "engine/EditHistory.h"
#include "engine/ValueEdit.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// A value edited in steps, with the changed flag a show would have.
struct Rig {
    explicit Rig(int depth = EditHistory::kDefaultDepth) : history(changed, depth) {}
    // Sets the value as an edit would, and records it.
    void edit(int to, const QString& key = {})
    {
        const int from = value;
        value = to;
        history.record(std::make_unique<ValueEdit<int>>(QStringLiteral("Set %1").arg(to), from, to,
                                                        [this](int v) { value = v; }, key));
    }
    // What a save does.
    void save()
    {
        changed = false;
        history.markClean();
    }

    int value = 0;
    ChangeMark changed{nullptr};
    EditHistory history;
};

} // namespace

class TestEditHistory : public QObject {
    Q_OBJECT
private slots:
    void undoAndRedoWalkTheSteps()
    {
        Rig rig;
        QSignalSpy changed(&rig.history, &EditHistory::changed);
        QVERIFY(!rig.history.undo() && !rig.history.redo());
        rig.edit(1);
        rig.edit(2);
        QCOMPARE(rig.history.undoText(), QString("Set 2"));
        QVERIFY(rig.history.undo());
        QCOMPARE(rig.value, 1);
        QCOMPARE(rig.history.redoText(), QString("Set 2"));
        QVERIFY(rig.history.undo());
        QCOMPARE(rig.value, 0);
        QVERIFY(!rig.history.canUndo());
        QVERIFY(rig.history.redo());
        QCOMPARE(rig.value, 1);
        // A new edit drops the step that was undone.
        rig.edit(5);
        QVERIFY(!rig.history.canRedo());
        QCOMPARE(rig.history.count(), 2);
        QVERIFY(rig.history.undo());
        QCOMPARE(rig.value, 1);
        QCOMPARE(changed.size(), 7);
    }

    // The oldest steps go once the depth is reached; the newest are all there.
    void keepsTheLastStepsUpToItsDepth()
    {
        Rig rig;
        for (int i = 1; i <= 150; ++i)
            rig.edit(i);
        QCOMPARE(rig.history.count(), 100);
        while (rig.history.undo()) {
        }
        QCOMPARE(rig.value, 50);
        while (rig.history.redo()) {
        }
        QCOMPARE(rig.value, 150);
    }

    // Edits of one thing in a row are one step until the history is sealed; an edit of another
    // thing, or one that returns the value to where the step began, ends the step too.
    void editsOfOneThingJoinUntilSealed()
    {
        Rig rig;
        rig.edit(1, "cell");
        rig.edit(12, "cell");
        rig.edit(123, "cell");
        QCOMPARE(rig.history.count(), 1);
        rig.history.seal();
        rig.edit(4, "cell");
        rig.edit(45, "other");
        QCOMPARE(rig.history.count(), 3);
        rig.history.undo();
        rig.history.undo();
        QCOMPARE(rig.value, 123);
        rig.history.undo();
        QCOMPARE(rig.value, 0);

        // Typed and typed back: no step is left.
        Rig back;
        back.edit(7, "cell");
        back.edit(0, "cell");
        QCOMPARE(back.history.count(), 0);
        QVERIFY(!back.changed);
        // A step without a key never joins.
        back.edit(1);
        back.edit(2);
        QCOMPARE(back.history.count(), 2);
    }

    // The changed flag follows the history: clear at the state last saved or loaded, set anywhere
    // else; and where the history cannot know (a change it does not hold), it stays set.
    void theChangedFlagFollowsTheSavedState()
    {
        Rig rig;
        rig.edit(1);
        QVERIFY(rig.changed);
        rig.history.undo();
        QVERIFY(!rig.changed);
        rig.history.redo();
        QVERIFY(rig.changed);

        rig.edit(2);
        rig.save();
        rig.history.undo();
        QVERIFY(rig.changed);
        rig.history.redo();
        QVERIFY(!rig.changed);

        // Typing on into a cell after a save starts a new step, so undo returns to the saved text.
        Rig typed;
        typed.edit(1, "cell");
        typed.save();
        typed.edit(12, "cell");
        QCOMPARE(typed.history.count(), 2);
        typed.history.undo();
        QVERIFY(!typed.changed);
        QCOMPARE(typed.value, 1);

        // Saved, one step undone, then a new edit: the saved state can no longer be reached.
        Rig branched;
        branched.edit(1);
        branched.edit(2);
        branched.save();
        branched.history.undo();
        branched.edit(3);
        branched.history.undo();
        QCOMPARE(branched.value, 1);
        QVERIFY(branched.changed);

        // A save the history was not told of: the flag cleared is the saved state all the same.
        Rig untold;
        untold.edit(1);
        untold.changed = false;
        untold.edit(2);
        untold.history.undo();
        QVERIFY(!untold.changed);

        // Changed at the saved state by something the history does not hold: no undo clears it.
        Rig outside;
        outside.changed = true;
        outside.edit(1);
        outside.history.undo();
        QVERIFY(outside.changed);

        // The saved state dropped past the depth cannot be reached again.
        Rig deep(3);
        for (int i = 1; i <= 4; ++i)
            deep.edit(i);
        while (deep.history.undo()) {
        }
        QCOMPARE(deep.value, 1);
        QVERIFY(deep.changed);
    }

    // Clearing (a load) leaves nothing to undo; the state loaded is the saved one once the flag
    // is cleared, as a load does after it.
    void clearForgetsEverything()
    {
        Rig rig;
        rig.edit(1);
        rig.edit(2);
        rig.history.undo();
        rig.history.clear();
        QVERIFY(!rig.history.canUndo() && !rig.history.canRedo());
        rig.changed = false;
        rig.edit(3);
        rig.history.undo();
        QVERIFY(!rig.changed);
        QCOMPARE(rig.value, 1);
    }

    // An edit made while a step is undone or redone (a view writing back what it was shown) is
    // not a step of its own.
    void nothingIsRecordedWhileAStepIsApplied()
    {
        ChangeMark changed{nullptr};
        EditHistory history(changed);
        int value = 0;
        std::function<void(const int&)> put;
        put = [&](const int& v) {
            value = v;
            history.record(std::make_unique<ValueEdit<int>>("echo", v, v, put));
        };
        history.record(std::make_unique<ValueEdit<int>>("first", 0, 1, put));
        value = 1;
        QVERIFY(history.undo());
        QCOMPARE(value, 0);
        QCOMPARE(history.count(), 1);
        QVERIFY(history.canRedo());
    }
};

QTEST_GUILESS_MAIN(TestEditHistory)
#include "test_edithistory.moc"
