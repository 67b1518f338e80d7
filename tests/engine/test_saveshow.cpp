#include "engine/Console.h"
#include "engine/ShowCommands.h"
#include "support/FileBytes.h"
#include "support/ShowAndPatch.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kDate = QStringLiteral("1/2/24 10:00:00"); // the fixture's own date

// The two-channel fixture show, copied into a folder of its own with the patch it names.
struct SavedShow : ShowAndPatch {
    SavedShow() : ShowAndPatch(2, kDate)
    {
        original = readBytes(QStringLiteral(LW_FIXTURES_DIR "/two_channels.shw"));
        writeBytes(path, original);
        writeBytes(folder.filePath(QStringLiteral("rig.patch")), QByteArray());
    }
    bool askedNothing() const
    {
        return dialogs.fileFilters.isEmpty() && dialogs.prompts.isEmpty() && dialogs.questions.isEmpty();
    }

    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("show.shw"));
    QByteArray original;
};

} // namespace

class TestSaveShow : public QObject {
    Q_OBJECT
private slots:
    // Save writes the show back to the file it came from, asking nothing, and leaves the stage
    // alone: no level changes and nothing is sent.
    void saveWritesTheShowsOwnFileWithoutADialog()
    {
        SavedShow s;
        QVERIFY(s.commands.loadShow(s.path));
        s.dialogs.messages.clear();
        s.console.editChannelLabel(1, QStringLiteral("Stage"));
        QVERIFY(s.console.showChanged);
        const auto levels = s.console.dmxOut;
        s.output.calls.clear();
        QSignalSpy mixed(&s.console, &Console::levelsUpdated);

        s.commands.save();
        QVERIFY(s.askedNothing());
        QVERIFY(s.dialogs.messages.isEmpty());
        QByteArray expected = s.original;
        expected.replace("\"Front\",\"Back\"", "\"Stage\",\"Back\"");
        QCOMPARE(readBytes(s.path), expected);
        QVERIFY(!s.console.showChanged);
        QCOMPARE(s.console.dmxOut, levels);
        QCOMPARE(s.output.calls, QStringList());
        QCOMPARE(mixed.size(), 0);
    }

    // A new show has no file: Save names it and lets the operator choose one, as Save Show As
    // does; after that, Save writes there without asking.
    void aNewShowIsNamedAndPlacedOnceThenSavedInOneStep()
    {
        SavedShow s;
        s.console.showName.clear();
        s.console.currentShow.clear(); // no file named yet: the show's name is proposed
        s.dialogs.promptAnswers = {QStringLiteral("Gala")};
        const QString chosen = s.folder.filePath(QStringLiteral("gala.shw"));
        s.dialogs.fileAnswers = {chosen};
        s.commands.save();
        QCOMPARE(s.dialogs.prompts, QStringList{"Name of Show:"});
        QCOMPARE(s.dialogs.fileProposals, QStringList{"Gala"});
        const QByteArray first = readBytes(chosen);
        QVERIFY(first.startsWith("\"Lanternworks Version "));
        QVERIFY(first.contains("\"Gala\",\"1/2/24 10:00:00\",2,"));

        s.console.editChannelLabel(2, QStringLiteral("Cyc"));
        s.commands.save();
        QCOMPARE(s.dialogs.fileFilters.size(), 1); // no second dialog
        QCOMPARE(s.dialogs.prompts.size(), 1);
        QVERIFY(readBytes(chosen).contains("\"1\",\"Cyc\""));
        QVERIFY(!s.console.showChanged);
    }

    // Save Show As keeps its dialog and moves the show's own file to the name chosen; a cancelled
    // dialog writes nothing and leaves the own file where it was.
    void saveShowAsChoosesTheFileSaveWritesAfterwards()
    {
        SavedShow s;
        QVERIFY(s.commands.loadShow(s.path));
        s.commands.saveShow(); // cancelled
        QCOMPARE(s.dialogs.fileProposals, QStringList{s.path});
        QCOMPARE(s.commands.ownFile(), s.path);

        const QString copy = s.folder.filePath(QStringLiteral("copy.shw"));
        s.dialogs.fileAnswers = {copy};
        s.commands.saveShow();
        QCOMPARE(readBytes(copy), s.original);
        s.console.editChannelLabel(1, QStringLiteral("Stage"));
        s.commands.save();
        QCOMPARE(s.dialogs.fileFilters.size(), 2);
        QVERIFY(readBytes(copy).contains("\"Stage\",\"Back\""));
        QCOMPARE(readBytes(s.path), s.original); // the file it was loaded from is as it was
        // The file saved under a new name is the one the next start opens.
        QCOMPARE(s.console.currentShow, copy);
    }

    // A show whose file cannot be written stays marked as changed and says why.
    void aSaveThatFailsKeepsTheMarkAndSaysSo()
    {
        SavedShow s;
        QVERIFY(s.commands.loadShow(s.path));
        s.dialogs.messages.clear();
        s.console.editChannelLabel(1, QStringLiteral("Stage"));
        QVERIFY(s.folder.remove());
        s.commands.save();
        QVERIFY(s.console.showChanged);
        QCOMPARE(s.dialogs.messages.size(), 1);
        QVERIFY(s.dialogs.messages[0].startsWith("Can't save show file: " + s.path));
    }
};

QTEST_MAIN(TestSaveShow)
#include "test_saveshow.moc"
