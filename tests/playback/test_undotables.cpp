// Undo and redo of every kind of show and patch edit, through the operations the windows and the
// command line call: one undo puts the show file (and the patch file) back byte for byte as they
// were saved before the edit, and the stage as it was; redo makes the edit again.
#include "command/CommandLine.h"
#include "engine/Console.h"
#include "engine/CueTable.h"
#include "engine/ShowCommands.h"
#include "engine/ShowFile.h"
#include "patch/PatchEditor.h"
#include "patch/PatchFile.h"
#include "patch/SoftPatch.h"
#include "playback/CueListController.h"
#include "playback/RunConsole.h"
#include "submasters/SubmasterBank.h"
#include "support/FakePlatform.h"
#include "support/FileBytes.h"
#include "support/RecordingOutput.h"
#include "windows/ConsoleCommandTarget.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <map>

namespace {

const QString kDate = QStringLiteral("13.12.2026 10:00:00");

// The console's show and patch parts as the program wires them, on fake platform services, with
// the demo show and its patch loaded from a folder of their own.
struct Rig {
    Rig()
    {
        for (const char* name : {"default.shw", "default.patch"})
            copied = QFile::copy(QStringLiteral(LW_EXAMPLES_DIR "/") + name, dir.filePath(name)) && copied;
        console.setOutputRouting(&output);
        console.setNumChannels(16);
        console.resetFaderBank();
        console.cueTable().resetCueTable();
        shows.setDateText([] { return kDate; });
        shows.setPatchLoader([this](const QString& path) { patch.loadPatch(path); });
        bank.buildColumns(15360);
        bank.layout(10545);
    }
    bool load() { return copied && shows.loadShow(dir.filePath("default.shw")); }
    int rowOf(const QString& cue) { return console.cueTable().findCueRow(cue); }
    // Saves the patch, then the show that names it, each to a file of its own, and reads both back.
    QPair<QByteArray, QByteArray> save()
    {
        const QString patchPath = dir.filePath("saved.patch");
        const QString showPath = dir.filePath("saved.shw");
        if (!patch.savePatchFile(patchPath) || !shows.saveShowFile(showPath))
            return {};
        return {readBytes(showPath), readBytes(patchPath)};
    }
    QByteArray showBytes() const { return ShowFile::format(console, kDate); }
    QByteArray patchBytes() const { return patch_file::serialize(patch.nameLabel(), kDate, patch.listing().allRows()); }
    // What the stage is given, and what the faders hold.
    QByteArray stage()
    {
        console.updateLevels();
        QByteArray state(reinterpret_cast<const char*>(console.dmxOut.data()), qsizetype(console.dmxOut.size()));
        for (int i = 0; i < console.faderCount(); ++i)
            state += char(console.faderPosition(i));
        return state;
    }

    QTemporaryDir dir;
    bool copied = true;
    RecordingOutput output;
    Console console;
    FakePlatform fakes;
    ShowCommands shows{console, fakes.dialogs};
    SoftPatch patch{console, fakes.dialogs, [] { return kDate; }};
    PatchEditor editor{patch, console};
    SubmasterBank bank{console, fakes.dialogs};
    RunConsole run{console, fakes.clock, fakes.dialogs};
    ConsoleCommandTarget target{console, run, bank};
    CommandLine commandLine{target};
    CueListController cues{console, fakes.dialogs, fakes.help, shows};
};

// One edit as the operator makes it: what comes before it that is no edit (a fader moved), the
// edit, whether it is the patch's, and whether it changes what goes to the stage (only a patch row
// and a submaster that is up do; a cue is a recording, and editing it moves no fader).
struct Edit {
    std::function<void(Rig&)> before;
    std::function<void(Rig&)> edit;
    bool ofPatch = false;
    bool stageMoves = false;
};

void answer(Rig& rig, const QString& text) { rig.fakes.dialogs.promptAnswers.push_back(text); }

// Types a text into the cell of cue `cue`, column `column`, a key at a time.
void typeIntoCell(Rig& rig, const QString& cue, int column, const QString& text)
{
    rig.cues.clickCell(rig.rowOf(cue), column);
    for (qsizetype n = 1; n <= text.size(); ++n)
        rig.cues.editorTextEdited(text.left(n));
    rig.cues.editorKeyReleased();
}

const std::map<QString, Edit>& edits()
{
    static const std::map<QString, Edit> table{
        {"record over a cue from Scene A (run console)",
         {[](Rig& r) { r.console.moveFader(2, 10); },
          [](Rig& r) {
              answer(r, "2");
              r.run.saveScene(RunConsole::Scene::A);
          }}},
        {"record a new cue from the live output (cue list)",
         {[](Rig& r) { r.console.moveFader(17, 40); },
          [](Rig& r) {
              answer(r, "7.5");
              r.cues.saveCue();
          }}},
        {"record a new cue by command line (R n)", {{}, [](Rig& r) { r.commandLine.execute("R9"); }}},
        {"record over a cue by command line (R n)",
         {[](Rig& r) { r.console.moveFader(5, 0); }, [](Rig& r) { r.commandLine.execute("R3"); }}},
        {"delete a cue (cue list)",
         {{},
          [](Rig& r) {
              r.cues.clickCell(r.rowOf("3"), 0);
              r.cues.deleteCue();
          }}},
        {"delete a cue by its number (faders window)",
         {{},
          [](Rig& r) {
              answer(r, "1");
              r.console.cueTable().deleteCue(r.fakes.dialogs);
          }}},
        {"type into a level cell", {{}, [](Rig& r) { typeIntoCell(r, "2", 5, "125"); }}},
        {"type into a title", {{}, [](Rig& r) { typeIntoCell(r, "4", 2, "Dusk"); }}},
        {"type into a fade time", {{}, [](Rig& r) { typeIntoCell(r, "3", 1, "1.5"); }}},
        {"relabel a channel", {{}, [](Rig& r) { r.console.editChannelLabel(3, "Spot"); }}},
        {"relabel a submaster",
         {{},
          [](Rig& r) {
              answer(r, "Cyc");
              r.bank.changeLabel(2);
          }}},
        {"assign a cue to a submaster that is up",
         {[](Rig& r) { r.bank.full(0); },
          [](Rig& r) {
              answer(r, "4");
              r.bank.changeScene(0);
          },
          false, true}},
        {"tick Independent of a submaster that is up",
         {[](Rig& r) { r.bank.full(1); }, [](Rig& r) { r.bank.setIndependent(1, 1); }}},
        {"tick LTP", {{}, [](Rig& r) { r.bank.setLtp(4, 1); }}},
        {"number of submasters",
         {{},
          [](Rig& r) {
              answer(r, "24");
              r.bank.askNumberOfSubmasters();
          }}},
        {"type into a patch row",
         {{},
          [](Rig& r) {
              // DMX 16 from channel 13 (30 % in the live cue) instead of channel 16 (80 %).
              r.editor.clickCell(16, 0);
              r.editor.applyPatchEdit("1");
              r.editor.patchKeyUp('1');
              r.editor.applyPatchEdit("13");
              r.editor.patchKeyUp('3');
          },
          true, true}},
    };
    return table;
}

} // namespace

class TestUndoTables : public QObject {
    Q_OBJECT
private slots:
    void oneUndoTakesBackOneEdit_data()
    {
        QTest::addColumn<QString>("kind");
        for (const auto& [kind, edit] : edits())
            QTest::newRow(qPrintable(kind)) << kind;
    }
    void oneUndoTakesBackOneEdit()
    {
        QFETCH(QString, kind);
        const Edit& edit = edits().at(kind);
        Rig rig;
        QVERIFY(rig.load());
        // Faders moved before the save: a submaster's level is in the show file as well.
        if (edit.before)
            edit.before(rig);
        const auto [show, patch] = rig.save();
        QVERIFY(!show.isEmpty() && !patch.isEmpty());
        const QByteArray stage = rig.stage();
        EditHistory& history = edit.ofPatch ? rig.patch.history() : rig.console.showHistory();
        EditHistory& untouched = edit.ofPatch ? rig.console.showHistory() : rig.patch.history();

        edit.edit(rig);
        QCOMPARE(history.index(), 1); // one edit, one step, however many keys it took
        QVERIFY(!untouched.canUndo());
        const QByteArray editedShow = rig.showBytes();
        const QByteArray editedPatch = rig.patchBytes();
        QVERIFY(edit.ofPatch ? editedPatch != patch : editedShow != show);
        QCOMPARE(edit.ofPatch ? rig.console.patchChanged : rig.console.showChanged, true);
        const QByteArray editedStage = rig.stage();
        QCOMPARE(editedStage != stage, edit.stageMoves);

        // Undo: the files read back as saved before the edit, the marks are clear again, and
        // the stage is as it was before the edit.
        if (edit.ofPatch)
            rig.patch.undo();
        else
            rig.cues.undo();
        QVERIFY(!history.canUndo() && history.canRedo());
        QVERIFY(!rig.console.showChanged);
        QVERIFY(!rig.console.patchChanged);
        QCOMPARE(rig.stage(), stage);
        QCOMPARE(rig.save(), qMakePair(show, patch));

        // Redo: the edit again, marked as a change from what was just saved.
        if (edit.ofPatch)
            rig.patch.redo();
        else
            rig.cues.redo();
        QVERIFY(history.canUndo() && !history.canRedo());
        QCOMPARE(edit.ofPatch ? rig.console.patchChanged : rig.console.showChanged, true);
        QCOMPARE(rig.stage(), editedStage);
        QCOMPARE(rig.save(), qMakePair(editedShow, editedPatch));
    }

    // Every cue deleted one at a time, the last one leaving the empty row a show always keeps,
    // then each delete undone: at every step back the show reads as it did at that point.
    void deletingEveryCueAndUndoingEachStep()
    {
        Rig rig;
        QVERIFY(rig.load());
        QList<QByteArray> states{rig.showBytes()};
        while (!rig.console.cueTable().cell(1, 0).isEmpty()) {
            rig.cues.clickCell(1, 0);
            rig.cues.deleteCue();
            states << rig.showBytes();
        }
        QCOMPARE(rig.console.cueTable().rowCount(), 1);
        for (qsizetype step = states.size() - 2; step >= 0; --step) {
            rig.cues.undo();
            QCOMPARE(rig.showBytes(), states[step]);
        }
        QVERIFY(!rig.console.showHistory().canUndo());
        while (rig.console.showHistory().canRedo())
            rig.cues.redo();
        QCOMPARE(rig.showBytes(), states.last());
    }

    // The history keeps the last hundred edits: 120 cues recorded, a hundred undone, and the
    // show is as it was after the first twenty; nothing older can be undone.
    void aHundredStepsBack()
    {
        Rig rig;
        QVERIFY(rig.load());
        QByteArray afterTwenty;
        for (int cue = 1; cue <= 120; ++cue) {
            rig.console.moveFader(cue % 16, cue % 101);
            rig.commandLine.execute(QStringLiteral("R%1").arg(100 + cue));
            if (cue == 20)
                afterTwenty = rig.showBytes();
        }
        int undone = 0;
        while (rig.console.showHistory().canUndo()) {
            rig.cues.undo();
            ++undone;
        }
        QCOMPARE(undone, 100);
        QCOMPARE(rig.showBytes(), afterTwenty);
        QVERIFY(rig.console.showChanged); // not the show as loaded: the first twenty cues stay
    }

    // Loading a show forgets the edits of the show before; so does every refill of the patch.
    void loadingForgetsTheEdits()
    {
        Rig rig;
        QVERIFY(rig.load());
        rig.console.editChannelLabel(1, "Left");
        rig.editor.clickCell(4, 1);
        rig.editor.applyPatchEdit("9");
        QVERIFY(rig.console.showHistory().canUndo() && rig.patch.history().canUndo());
        rig.fakes.dialogs.yesNoAnswers = {false, false}; // no saving of either
        QVERIFY(rig.load());
        QVERIFY(!rig.console.showHistory().canUndo());
        QVERIFY(!rig.patch.history().canUndo());
        rig.editor.clickCell(4, 1);
        rig.editor.applyPatchEdit("9");
        rig.patch.defaultPatch();
        QVERIFY(!rig.patch.history().canUndo());
    }

    // Undo from the cue list while a cell is being typed into takes back what was typed there and
    // ends that edit; typing again makes a new step.
    void undoWhileTypingInACell()
    {
        Rig rig;
        QVERIFY(rig.load());
        const int row = rig.rowOf("2");
        const QString old = rig.console.cueTable().cell(row, 4);
        typeIntoCell(rig, "2", 4, "77");
        rig.cues.undo();
        QCOMPARE(rig.console.cueTable().cell(row, 4), old);
        QCOMPARE(rig.console.cueTable().currentRow(), row);
        QCOMPARE(rig.console.cueTable().currentColumn(), 4);
        QVERIFY(!rig.cues.editorHighlighted());
        QCOMPARE(rig.cues.editorText(), old);
        typeIntoCell(rig, "2", 4, "5");
        QCOMPARE(rig.console.showHistory().index(), 1);
        QVERIFY(!rig.console.showHistory().canRedo()); // the new edit dropped the undone one
    }
};

QTEST_GUILESS_MAIN(TestUndoTables)
#include "test_undotables.moc"
