#include "engine/Console.h"
#include "engine/CueTable.h"
#include "engine/FileStore.h"
#include "engine/RollingBackups.h"
#include "engine/ShowCommands.h"
#include "engine/ShowFile.h"
#include "patch/SoftPatch.h"
#include "support/FileBytes.h"
#include "support/ShowAndPatch.h"
#include "support/RecordingOutput.h"
#include "support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/fsuid.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kDate = QStringLiteral("1/2/24 10:00:00");

struct Rig : ShowAndPatch {
    Rig() : ShowAndPatch(4, kDate) { console.cueTable().recordCue("A", "1", "5", "Changed"); }
};

// Runs the file operations of its scope as an unprivileged user would, so that permissions hold
// when the tests run as root (root's capabilities over files are dropped with the file-system id).
class AsUnprivileged {
public:
    AsUnprivileged() : root_(::geteuid() == 0)
    {
        if (root_)
            ::setfsuid(65534);
    }
    ~AsUnprivileged()
    {
        if (root_)
            ::setfsuid(0);
    }

private:
    bool root_;
};

// A file size limit for this process, as a full disk gives: a write past it fails (EFBIG).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &old_); }

private:
    rlimit old_{};
};

// A file nobody may change, root included (the immutable attribute); false where the file system
// or the user's rights do not allow it.
bool setImmutable(const QString& path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}

const QByteArray kOld = "the show as last saved\r\n";

// The two contents the killed saver alternates between: large, and different all through.
QByteArray bigContent(char fill, qint64 size)
{
    QByteArray bytes(size, fill);
    for (qint64 i = 0; i < size; i += 4096)
        bytes[i] = char('0' + (i / 4096) % 10);
    return bytes;
}

constexpr qint64 kBigSize = 50LL * 1024 * 1024;

// The child's part: saves the two contents in turn until it is killed.
int saveUntilKilled(const QString& path)
{
    const QByteArray a = bigContent('a', kBigSize);
    const QByteArray b = bigContent('b', kBigSize);
    for (int i = 0;; ++i) {
        QString reason;
        if (!file_store::saveAtomically(path, i % 2 ? b : a, reason))
            return 3;
        if (i == 0)
            std::fputs("saving\n", stdout), std::fflush(stdout);
    }
}

} // namespace

class TestSaveSafety : public QObject {
    Q_OBJECT
private slots:
    // A save that fails says which file and why; the show stays unsaved in memory and the file on
    // disk is byte for byte what it was, with no version of it added to the backups.
    void aFailedSaveLeavesTheFileAsItWas_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason"); // a part of the reason the message must give
        QTest::newRow("disk full") << "full"
                                   << "File too large";
        QTest::newRow("read-only folder") << "folder"
                                          << "Permission denied";
        QTest::newRow("locked (read-only) file") << "file"
                                                 << "not writable";
        QTest::newRow("folder removed") << "gone"
                                        << "No such file or directory";
    }
    void aFailedSaveLeavesTheFileAsItWas()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        for (const bool patch : {false, true}) {
            Rig rig;
            QTemporaryDir dir;
            ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
            const QString folder = dir.filePath("shows");
            QVERIFY(QDir().mkpath(folder));
            const QString path = QDir(folder).filePath(patch ? "rig.patch" : "evening.shw");
            writeBytes(path, kOld);
            if (patch)
                rig.soft.setFaderText(2, "7");
            if (kind == "folder")
                ::chmod(QFile::encodeName(folder).constData(), 0555);
            // A locked file: read-only for a user; for root, whom permissions do not stop, immutable.
            if (kind == "file" && ::geteuid() == 0 && !setImmutable(path, true))
                QSKIP("the immutable attribute cannot be set here");
            if (kind == "file" && ::geteuid() != 0)
                ::chmod(QFile::encodeName(path).constData(), 0444);
            if (kind == "gone")
                QVERIFY(QDir(folder).removeRecursively());

            bool saved = true;
            {
                const std::unique_ptr<FileSizeLimit> full(kind == "full" ? new FileSizeLimit(16) : nullptr);
                const std::unique_ptr<AsUnprivileged> user(kind == "folder" ? new AsUnprivileged : nullptr);
                saved = patch ? rig.soft.savePatchFile(path) : rig.commands.saveShowFile(path);
            }
            ::chmod(QFile::encodeName(folder).constData(), 0755);
            if (kind == "file")
                setImmutable(path, false);
            QVERIFY(!saved);
            QCOMPARE(rig.dialogs.messages.size(), 1);
            const QString message = rig.dialogs.messages[0];
            QVERIFY2(
                message.startsWith(QString(patch ? "Can't save patch file: " : "Can't save show file: ") +
                                   path + " Error: "),
                qPrintable(message));
            QVERIFY2(message.contains(reason, Qt::CaseInsensitive), qPrintable(message));
            QVERIFY(patch ? bool(rig.console.patchChanged) : bool(rig.console.showChanged));
            if (kind != "gone")
                QCOMPARE(readBytes(path), kOld);
            else
                QVERIFY(!QFile::exists(path));
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), kind == "gone" ? 0 : 1);
            QCOMPARE(QDir(rig.backups.folderFor(path)).entryList(QDir::Files).size(), 0);
        }
    }

    // Each save keeps the file it replaces, named by the time it was written; only the newest ten
    // stay, and recovered copies in the same folder are never taken.
    void savesKeepTheLastVersions()
    {
        Rig rig;
        QTemporaryDir dir;
        const QString path = dir.filePath("evening.shw");
        QVERIFY(rig.commands.saveShowFile(path)); // a new file: nothing replaced
        const QString folder = rig.backups.folderFor(path);
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 0);
        QVERIFY(QDir().mkpath(folder));
        writeBytes(QDir(folder).filePath("evening_recovered_2020-01-01_00-00-00.shw"), "recovered");

        const QDateTime first(QDate(2026, 12, 1), QTime(20, 0, 0));
        QList<QByteArray> written;
        for (int save = 0; save < 12; ++save) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(first.addSecs(save * 61), QFileDevice::FileModificationTime));
            file.close();
            written << readBytes(path);
            rig.console.showName = QString("Version %1").arg(save + 1);
            QVERIFY(rig.commands.saveShowFile(path));
        }
        const QStringList kept = QDir(folder).entryList(QDir::Files, QDir::Name);
        QCOMPARE(kept.size(), 11);
        QVERIFY(kept.contains("evening_recovered_2020-01-01_00-00-00.shw"));
        const QRegularExpression name("^evening_\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\\.shw$");
        for (int v = 0; v < 10; ++v) {
            const QString expected =
                QString("evening_%1.shw").arg(first.addSecs((v + 2) * 61).toString("yyyy-MM-dd_HH-mm-ss"));
            QVERIFY2(kept.contains(expected), qPrintable(expected));
            QVERIFY(name.match(expected).hasMatch());
            QCOMPARE(readBytes(QDir(folder).filePath(expected)), written[v + 2]);
        }
        QVERIFY(rig.dialogs.messages.isEmpty());
    }

    // Saves within one second are told apart, and the count still holds.
    void savesInOneSecondAndTheCount_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("ten") << 10;
        QTest::newRow("three") << 3;
        QTest::newRow("none") << 0;
    }
    void savesInOneSecondAndTheCount()
    {
        QFETCH(int, count);
        Rig rig;
        const RollingBackups backups(rig.state.filePath("counted"), count);
        rig.commands.setBackups(&backups);
        QTemporaryDir dir;
        const QString path = dir.filePath("quick.shw");
        writeBytes(path, "0");
        for (int save = 1; save <= 13; ++save) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime(QDate(2026, 12, 13), QTime(9, 0)),
                                     QFileDevice::FileModificationTime));
            file.close();
            QVERIFY(rig.commands.saveShowFile(path));
            writeBytes(path, QByteArray::number(save)); // what the next save replaces
        }
        const QDir folder(backups.folderFor(path));
        QCOMPARE(folder.entryList(QDir::Files).size(), count);
        if (count > 0) // the newest: what the last save replaced
            QCOMPARE(readBytes(folder.filePath(QString("quick_2026-12-13_09-00-00_%1.shw").arg(13))),
                     QByteArray("12"));
    }

    // A save killed at any moment leaves the old file or the new one, never a part: a child
    // saves 50 MB shows in turn and is killed at random moments.
    void aKilledSaveLeavesTheOldOrTheNewFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("big.shw");
        const QByteArray a = bigContent('a', kBigSize);
        const QByteArray b = bigContent('b', kBigSize);
        const int kills =
            qEnvironmentVariableIntValue("LW_KILLS") > 0 ? qEnvironmentVariableIntValue("LW_KILLS") : 8;
        QRandomGenerator random(20261213);
        int sawA = 0, sawB = 0;
        for (int k = 0; k < kills; ++k) {
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("LW_SAVE_UNTIL_KILLED", path);
            child.setProcessEnvironment(env);
            child.start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(child.waitForReadyRead(20000)); // the first save is done
            QTest::qWait(int(random.bounded(400)));
            ::kill(pid_t(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished(10000));
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
            const QByteArray left = readBytes(path);
            QVERIFY2(left == a || left == b,
                     qPrintable(QString("kill %1: %2 bytes").arg(k).arg(left.size())));
            (left == a ? sawA : sawB)++;
            // The killed save's temporary file stays behind, as it would after a crash.
            for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
                if (name != "big.shw")
                    QFile::remove(dir.filePath(name));
        }
        qInfo("%d kills during saves: the old or the new file every time (%d a, %d b)", kills, sawA, sawB);
    }
};

int main(int argc, char** argv)
{
    const QString saver = qEnvironmentVariable("LW_SAVE_UNTIL_KILLED");
    if (!saver.isEmpty())
        return saveUntilKilled(saver);
    QCoreApplication app(argc, argv);
    TestSaveSafety test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_savesafety.moc"
