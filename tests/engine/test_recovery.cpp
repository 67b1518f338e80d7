#include "engine/Console.h"
#include "engine/CueTable.h"
#include "engine/RecoveryMarker.h"
#include "engine/RecoveryWriter.h"
#include "engine/RollingBackups.h"
#include "engine/ShowCommands.h"
#include "engine/ShowFile.h"
#include "engine/StartupRecovery.h"
#include "patch/SoftPatch.h"
#include "support/FileBytes.h"
#include "support/ShowAndPatch.h"
#include "support/RecordingOutput.h"
#include "support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

const QString kDate = QStringLiteral("1/2/24 10:00:00");

// A console with its show and patch commands and a recovery writer, everything in folders of its own.
struct Rig : ShowAndPatch {
    explicit Rig(int channels = 4, int delayMs = 60000) : ShowAndPatch(channels, kDate)
    {
        console.currentShow = showPath();
        writeBytes(showPath(), "as saved");
        writer = std::make_unique<RecoveryWriter>(
            console, recoveryFolder(),
            RecoveryWriter::Sources{[this] { return soft.fileBytes(); }, [this] { return console.patchFile; },
                                    [] { return kDate; }});
        writer->setDelayMs(delayMs);
        QSignalSpy marked(writer.get(), &RecoveryWriter::passDone);
        writer->begin();
        QVERIFY(marked.wait(5000));
    }
    QString recoveryFolder() const { return state.filePath("recovery"); }
    QString showPath() const { return files.filePath("evening.shw"); }
    QString showCopy() const
    {
        return QDir(recoveryFolder())
            .filePath(QStringLiteral("%1-evening.shw").arg(QCoreApplication::applicationPid()));
    }
    RecoveryMarker markerOnDisk() const
    {
        RecoveryMarker marker;
        RecoveryMarker::parse(
            readBytes(recovery_files::markerPath(recoveryFolder(), QCoreApplication::applicationPid())),
            marker);
        return marker;
    }
    // Waits for the pass that is scheduled or running to end.
    bool passEnds(int timeoutMs = 10000)
    {
        QSignalSpy done(writer.get(), &RecoveryWriter::passDone);
        return done.wait(timeoutMs);
    }

    QTemporaryDir files;
    std::unique_ptr<RecoveryWriter> writer;
};

// The id of a process that has ended.
qint64 deadPid()
{
    QProcess process;
    process.start("true", {});
    process.waitForFinished();
    return process.processId() > 0 ? process.processId() : 999999;
}

// A console that ended without closing: its marker and a copy of the show at `showPath`.
void leaveCrashedSession(const QString& folder, qint64 pid, const QString& showPath, const QByteArray& copy,
                         const QDateTime& time, const QString& processStart = QString())
{
    QDir().mkpath(folder);
    RecoveryMarker marker;
    marker.pid = pid;
    marker.processStart = processStart;
    marker.showPath = showPath;
    marker.showCopy = recovery_files::copyName(pid, showPath, "shw");
    marker.showTime = time;
    writeBytes(QDir(folder).filePath(marker.showCopy), copy);
    writeBytes(recovery_files::markerPath(folder, pid), marker.toText());
}

QByteArray showWithCue(const QString& cue)
{
    Rig other;
    other.console.cueTable().recordCue("A", cue, "5", "Recovered");
    return ShowFile::format(other.console, kDate);
}

} // namespace

class TestRecovery : public QObject {
    Q_OBJECT
private slots:
    // A recorded or deleted cue is copied at once, without waiting for the delay; the show file
    // itself is never written.
    void aRecordedOrDeletedCueIsCopiedAtOnce()
    {
        Rig rig;
        rig.console.cueTable().recordCue("A", "7", "3", "Seven");
        QVERIFY(rig.passEnds(5000));
        QCOMPARE(readBytes(rig.showCopy()), ShowFile::format(rig.console, kDate));
        QVERIFY(readBytes(rig.showCopy()).contains("\"7\",\"3\""));
        const RecoveryMarker marker = rig.markerOnDisk();
        QCOMPARE(marker.pid, QCoreApplication::applicationPid());
        QCOMPARE(marker.processStart, recovery_files::processStart(marker.pid));
        QCOMPARE(marker.showPath, rig.showPath());
        QCOMPARE(marker.showCopy, QFileInfo(rig.showCopy()).fileName());

        QVERIFY(rig.console.cueTable().deleteCueRow(rig.console.cueTable().findCueRow(QStringLiteral("7"))));
        QVERIFY(rig.passEnds(5000));
        QVERIFY(!readBytes(rig.showCopy()).contains("\"7\",\"3\""));
        QCOMPARE(readBytes(rig.showPath()), QByteArray("as saved"));
    }

    // Other edits (a label, a patch row) are copied once the delay has passed, not before.
    void anEditIsCopiedAfterTheDelay()
    {
        Rig rig(4, 300);
        QElapsedTimer clock;
        clock.start();
        rig.console.setChannelLabel(2, "Cyc");
        rig.console.showChanged = true;
        rig.soft.setFaderText(3, "9");
        QVERIFY(rig.console.patchChanged);
        QVERIFY(!QFile::exists(rig.showCopy()));
        QVERIFY(rig.passEnds(5000));
        QVERIFY(clock.elapsed() >= 250);
        QVERIFY(readBytes(rig.showCopy()).contains("\"Cyc\""));
        const RecoveryMarker marker = rig.markerOnDisk();
        QVERIFY(!marker.patchCopy.isEmpty());
        QCOMPARE(readBytes(QDir(rig.recoveryFolder()).filePath(marker.patchCopy)), rig.soft.fileBytes());
    }

    // A save takes the copy away; a normal end leaves neither marker nor copy.
    void aSaveTakesTheCopyAwayAndANormalEndLeavesNothing()
    {
        Rig rig;
        rig.console.cueTable().recordCue("A", "1", "", "");
        QVERIFY(rig.passEnds());
        QVERIFY(QFile::exists(rig.showCopy()));
        QVERIFY(rig.commands.saveShowFile(rig.showPath()));
        QVERIFY(rig.passEnds());
        QVERIFY(!QFile::exists(rig.showCopy()));
        QVERIFY(rig.markerOnDisk().showCopy.isEmpty());

        rig.console.cueTable().recordCue("A", "2", "", "");
        QVERIFY(rig.passEnds());
        rig.writer->end(false);
        QCOMPARE(QDir(rig.recoveryFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // The copy is laid out in slices between other events; an edit between two slices starts it
    // again, so the copy never mixes two states of the show.
    void anEditDuringTheLayoutStartsItAgain()
    {
        Rig rig(512);
        std::vector<CueTable::Row> rows(1500);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            rows[r].cells.assign(515, CueTable::levelText(int(r % 101)));
            rows[r].cells[0] = QString::number(r + 1);
        }
        rig.console.cueTable().replaceRows(std::move(rows));
        rig.console.cueTable().recordCue("A", "2000", "", ""); // a pass at once
        QTimer::singleShot(1, [&rig] {
            QVERIFY(rig.writer->busy());
            rig.console.setChannelLabel(1, "Edited mid-copy");
            rig.console.showChanged = true;
        });
        QVERIFY(rig.passEnds(30000));
        QCOMPARE(readBytes(rig.showCopy()), ShowFile::format(rig.console, kDate));
    }

    void slicesGiveTheBytesOfTheWholeFormat()
    {
        Rig rig(24);
        for (int cue = 1; cue <= 40; ++cue)
            rig.console.cueTable().recordCue("A", QString::number(cue), "2", QString("Cue %1").arg(cue));
        ShowFileSlices slices(rig.console, kDate);
        int steps = 1;
        while (!slices.step(3))
            ++steps;
        QCOMPARE(steps, 14);
        QCOMPARE(slices.take(), ShowFile::format(rig.console, kDate));
    }

    // On a termination signal the copies are written at once and stay with the marker.
    void writeNowKeepsCopiesForTheNextStart()
    {
        Rig rig;
        rig.console.cueTable().recordCue("A", "9", "", "");
        rig.soft.setFaderText(1, "2");
        const auto [show, patch] = rig.writer->writeNow();
        QCOMPARE(show, rig.showCopy());
        QVERIFY(!patch.isEmpty());
        rig.writer->end(true);
        QVERIFY(QFile::exists(show) && QFile::exists(patch));
        QCOMPARE(rig.markerOnDisk().showCopy, QFileInfo(show).fileName());
        QCOMPARE(readBytes(rig.showPath()), QByteArray("as saved"));
    }

    // A start finds what a console that did not close left, and asks when its copy is newer than the show.
    void leftoversOfADeadConsole_data()
    {
        QTest::addColumn<bool>("copyNewer");
        QTest::addColumn<int>("answer"); // 1 Yes, 0 No, -1 not asked
        QTest::newRow("newer, Yes") << true << 1;
        QTest::newRow("newer, No") << true << 0;
        QTest::newRow("older than the show") << false << -1;
    }
    void leftoversOfADeadConsole()
    {
        QFETCH(bool, copyNewer);
        QFETCH(int, answer);
        Rig rig;
        const qint64 pid = deadPid();
        const QDateTime saved = QFileInfo(rig.showPath()).lastModified();
        const QDateTime changed = copyNewer ? saved.addSecs(90) : saved.addSecs(-90);
        leaveCrashedSession(rig.recoveryFolder(), pid, rig.showPath(), showWithCue("12"), changed);
        StartupRecovery recovery(rig.recoveryFolder(), rig.backups, rig.dialogs,
                                 StartupRecovery::Hooks{[&rig](const QString& copy, const QString& show) {
                                                            return rig.commands.restoreShow(copy, show);
                                                        },
                                                        {}});
        rig.dialogs.yesNoAnswers = {answer == 1};
        recovery.findLeftovers();
        QVERIFY(recovery.hasLeftovers());
        recovery.offer();
        recovery.finish();

        QCOMPARE(rig.dialogs.questions,
                 answer < 0 ? QStringList() : QStringList{StartupRecovery::question("evening.shw", changed)});
        QVERIFY(rig.dialogs.questions.isEmpty() ||
                rig.dialogs.questions[0].startsWith(
                    "Lanternworks did not close properly. Restore the changes to evening.shw made at "));
        const bool restored = answer == 1;
        QCOMPARE(rig.console.cueTable().findCueRow(QStringLiteral("12")) > 0, restored);
        QCOMPARE(bool(rig.console.showChanged), restored);
        QCOMPARE(rig.console.currentShow, rig.showPath());
        QCOMPARE(readBytes(rig.showPath()), QByteArray("as saved"));
        // The copy is kept in the backups whatever the answer; the marker is gone.
        const QStringList kept = QDir(rig.backups.folderFor(rig.showPath())).entryList(QDir::Files);
        QCOMPARE(kept.size(), 1);
        QVERIFY2(kept[0].startsWith("evening_recovered_"), qPrintable(kept[0]));
        QCOMPARE(readBytes(QDir(rig.backups.folderFor(rig.showPath())).filePath(kept[0])), showWithCue("12"));
        QVERIFY(!QFile::exists(recovery_files::markerPath(rig.recoveryFolder(), pid)));

        // The next start finds nothing to ask about.
        recovery.findLeftovers();
        QVERIFY(!recovery.hasLeftovers());

        // A Save after Yes writes the recovered show under the show's own name.
        if (restored) {
            rig.dialogs.fileAnswers = {rig.showPath()};
            rig.commands.saveShow();
            QCOMPARE(rig.dialogs.fileProposals, QStringList{rig.showPath()});
            QCOMPARE(readBytes(rig.showPath()), ShowFile::format(rig.console, kDate));
            QVERIFY(readBytes(rig.showPath()).contains("\"12\",\"5\""));
        }
    }

    // Markers of consoles still running are left alone; a marker whose process id now belongs to
    // another process (another start time) counts as dead.
    void runningConsolesAreLeftAlone()
    {
        Rig rig;
        const qint64 self = QCoreApplication::applicationPid();
        QTemporaryDir other;
        leaveCrashedSession(other.path(), self, rig.showPath(), "x", QDateTime::currentDateTime().addSecs(60),
                            recovery_files::processStart(self));
        QVERIFY(recovery_files::deadSessions(other.path()).isEmpty());
        leaveCrashedSession(other.path(), self, rig.showPath(), "x", QDateTime::currentDateTime().addSecs(60),
                            "1");
        QCOMPARE(recovery_files::deadSessions(other.path()).size(), 1);
    }

    // A state folder that cannot be written is said once, naming where; the console runs on.
    void aFolderThatCannotBeWrittenIsSaidOnce()
    {
        QTemporaryDir dir;
        writeBytes(dir.filePath("blocked"), "a file where the folder would be");
        RecordingOutput output;
        Console console;
        console.setOutputRouting(&output);
        console.setNumChannels(2);
        console.cueTable().resetCueTable();
        RecoveryWriter writer(console, dir.filePath("blocked/recovery"), RecoveryWriter::Sources{});
        QSignalSpy failed(&writer, &RecoveryWriter::writeFailed);
        QSignalSpy done(&writer, &RecoveryWriter::passDone);
        writer.begin();
        QVERIFY(done.wait(5000));
        console.cueTable().recordCue("A", "1", "", "");
        QVERIFY(done.wait(5000));
        QCOMPARE(failed.size(), 1);
        QVERIFY2(failed[0][0].toString().contains(dir.filePath("blocked/recovery")),
                 qPrintable(failed[0][0].toString()));
    }

    // A patch copy is offered with its show and restored as unsaved changes of the patch the show names.
    void aPatchCopyIsRestoredToo()
    {
        Rig rig;
        const qint64 pid = deadPid();
        QDir().mkpath(rig.recoveryFolder());
        const QString patchPath = rig.files.filePath("rig.patch");
        rig.soft.setFaderText(5, "1");
        writeBytes(patchPath, "as saved");
        RecoveryMarker marker;
        marker.pid = pid;
        marker.patchFile = "rig.patch";
        marker.patchPath = patchPath;
        marker.patchCopy = recovery_files::copyName(pid, patchPath, "patch");
        marker.patchTime = QDateTime::currentDateTime().addSecs(60);
        writeBytes(QDir(rig.recoveryFolder()).filePath(marker.patchCopy), rig.soft.fileBytes());
        writeBytes(recovery_files::markerPath(rig.recoveryFolder(), pid), marker.toText());
        rig.soft.setFaderText(5, "5");
        rig.console.patchChanged = false;

        StartupRecovery recovery(
            rig.recoveryFolder(), rig.backups, rig.dialogs,
            StartupRecovery::Hooks{{}, [&rig](const QString& copy, const QString& patchFile) {
                                       return rig.soft.restorePatch(copy, patchFile);
                                   }});
        rig.dialogs.yesNoAnswers = {true};
        recovery.findLeftovers();
        recovery.offer();
        recovery.finish();
        QCOMPARE(rig.dialogs.questions.size(), 1);
        QVERIFY(rig.dialogs.questions[0].contains("Restore the changes to rig.patch made at "));
        QCOMPARE(rig.console.patch[5], 1);
        QCOMPARE(rig.console.patchFile, QString("rig.patch"));
        QVERIFY(rig.console.patchChanged);
        QCOMPARE(readBytes(patchPath), QByteArray("as saved"));
    }
};

QTEST_GUILESS_MAIN(TestRecovery)
#include "test_recovery.moc"
