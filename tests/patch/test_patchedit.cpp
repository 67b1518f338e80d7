#include "engine/Console.h"
#include "patch/PatchEditor.h"
#include "patch/SoftPatch.h"
#include "support/ScriptedDialogs.h"

#include <QSignalSpy>
#include <QTest>

namespace {
struct Rig {
    Console console;
    ScriptedDialogs dialogs;
    SoftPatch soft{console, dialogs};
    PatchEditor editor{soft, console};
    Rig() { console.setNumChannels(16); }
};
} // namespace

class TestPatchEdit : public QObject {
    Q_OBJECT
private slots:
    void clickSelectsTheFaderCellOfTheRow_data()
    {
        QTest::addColumn<int>("column");
        QTest::newRow("DMX channel cell") << 0;
        QTest::newRow("fader number cell") << 1;
    }
    void clickSelectsTheFaderCellOfTheRow()
    {
        QFETCH(int, column);
        Rig rig;
        QSignalSpy selected(&rig.editor, &PatchEditor::cellSelected);
        rig.editor.clickCell(10, column);
        QCOMPARE(rig.editor.currentRow(), 10);
        QCOMPARE(rig.editor.editText(), QString("10"));
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected[0][0].toInt(), 10);
        QCOMPARE(selected[0][1].toString(), QString("10"));
    }

    void typingGoesIntoCellAndTableAtOnce_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("entry");
        QTest::newRow("a fader") << "3" << 3;
        QTest::newRow("tie to even") << "2.5" << 2;
        QTest::newRow("not a number") << "abc" << 0;
        QTest::newRow("too big for an entry") << "40000" << 0;
        QTest::newRow("above the channel count") << "40" << 40;
    }
    void typingGoesIntoCellAndTableAtOnce()
    {
        QFETCH(QString, typed);
        QFETCH(int, entry);
        Rig rig;
        rig.editor.clickCell(10, 0);
        rig.editor.applyPatchEdit(typed);
        rig.editor.patchKeyUp('3');
        QCOMPARE(rig.soft.listing().row(10).faderText, typed);
        QCOMPARE(rig.console.patch[10], entry);
        QVERIFY(rig.console.patchChanged);
    }

    void rowsBeyond512ChangeOnlyTheListing()
    {
        Rig rig;
        std::vector<PatchRow> rows;
        for (int i = 1; i <= 513; ++i)
            rows.push_back({QString::number(i), QString::number(i)});
        rig.soft.listing().replaceRows(rows);
        const auto table = rig.console.patch;
        rig.editor.clickCell(513, 1);
        rig.editor.applyPatchEdit("7");
        QCOMPARE(rig.soft.listing().row(513).faderText, QString("7"));
        QCOMPARE(rig.console.patch, table);
    }

    void headingRowIsNeverEdited()
    {
        Rig rig;
        rig.editor.clickCell(4, 1);
        rig.soft.defaultPatch(); // refilling makes the heading row current
        QCOMPARE(rig.editor.currentRow(), 0);
        rig.editor.applyPatchEdit("9");
        QCOMPARE(rig.soft.listing().heading(1), QString("Fader Number"));
        QCOMPARE(rig.soft.listing().row(1).faderText, QString("1"));
        QCOMPARE(rig.console.patch[0], 0);
        QCOMPARE(rig.console.patch[1], 1);
        rig.editor.clickCell(0, 1);
        rig.editor.clickCell(513, 1);
        QCOMPARE(rig.editor.currentRow(), 0);
    }

    // Selecting a row puts its text in the edit box; when that differs from what the box held the
    // row's entry is applied, so the table follows the listing even when nothing is typed.
    void selectingARowAppliesItsText()
    {
        Rig rig;
        rig.editor.clickCell(6, 1);
        rig.console.patch[7] = 5;
        rig.editor.clickCell(7, 1);
        QCOMPARE(rig.console.patch[7], 7);
        QVERIFY(!rig.console.patchChanged);
    }

    void keyReleasesStepThroughRows_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("end");
        QTest::newRow("down") << 512 << 10 << int(PatchEditor::KeyDown) << 11;
        QTest::newRow("enter") << 512 << 10 << int(PatchEditor::KeyEnter) << 11;
        QTest::newRow("tab") << 512 << 10 << int(PatchEditor::KeyTab) << 11;
        QTest::newRow("up") << 512 << 10 << int(PatchEditor::KeyUp) << 9;
        QTest::newRow("down on 512") << 512 << 512 << int(PatchEditor::KeyDown) << 512;
        QTest::newRow("enter on 512") << 512 << 512 << int(PatchEditor::KeyEnter) << 512;
        QTest::newRow("down on 512 of a longer listing") << 600 << 512 << int(PatchEditor::KeyDown) << 512;
        QTest::newRow("down beyond 512") << 600 << 520 << int(PatchEditor::KeyDown) << 521;
        QTest::newRow("down on the last row") << 600 << 600 << int(PatchEditor::KeyDown) << 600;
        QTest::newRow("up on 1") << 512 << 1 << int(PatchEditor::KeyUp) << 1;
        QTest::newRow("down from the headings") << 512 << 0 << int(PatchEditor::KeyDown) << 1;
        QTest::newRow("up on the headings") << 512 << 0 << int(PatchEditor::KeyUp) << 0;
        QTest::newRow("left") << 512 << 10 << int(PatchEditor::KeyLeft) << 10;
        QTest::newRow("right") << 512 << 10 << int(PatchEditor::KeyRight) << 10;
        QTest::newRow("a letter") << 512 << 10 << int('A') << 10;
    }
    void keyReleasesStepThroughRows()
    {
        QFETCH(int, rows);
        QFETCH(int, start);
        QFETCH(int, key);
        QFETCH(int, end);
        Rig rig;
        std::vector<PatchRow> listing;
        for (int i = 1; i <= rows; ++i)
            listing.push_back({QString::number(i), QString::number(i)});
        rig.soft.listing().replaceRows(listing);
        if (start > 0)
            rig.editor.clickCell(start, 1);
        QSignalSpy selected(&rig.editor, &PatchEditor::cellSelected);
        rig.editor.patchKeyUp(key);
        QCOMPARE(rig.editor.currentRow(), end);
        QCOMPARE(selected.size(), end == start ? 0 : 1);
        // Every released key marks the patch changed, navigation keys too.
        QVERIFY(rig.console.patchChanged);
        if (end > 0)
            QCOMPARE(rig.editor.editText(), QString::number(end));
    }

    void firstKeyRenamesTheOneToOnePatch_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("one-to-one name") << "default 1:1 patch" << "new patch";
        QTest::newRow("default patch command's name") << "defaultPatch" << "defaultPatch";
        QTest::newRow("other") << "Rig A" << "Rig A";
    }
    void firstKeyRenamesTheOneToOnePatch()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        Rig rig;
        rig.console.patchName = before;
        rig.soft.showPatchName();
        rig.editor.patchKeyUp(PatchEditor::KeyLeft);
        QCOMPARE(rig.console.patchName, after);
        QCOMPARE(rig.soft.nameLabel(), before); // the label is not updated
    }
};

QTEST_GUILESS_MAIN(TestPatchEdit)
#include "test_patchedit.moc"
