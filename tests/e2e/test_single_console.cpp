#include "ConsoleProgram.h"
#include "engine/Console.h"
#include "support/ConsoleProcess.h"
#include "support/DemoShowMix.h"
#include "support/FakePlatform.h"
#include "windows/FadersWindow.h"
#include "windows/WindowSet.h"

#include <QApplication>
#include <QDialog>
#include <QSignalSpy>
#include <QTest>

namespace {
const QByteArray kStartPacket = QByteArray::fromHex("7E06010000E7");
const QByteArray kFrameHeader = QByteArray::fromHex("7E06010200");
constexpr int kFrameSize = 518;
constexpr int kRunningBytes = 6 + 3 * kFrameSize;

// The frames the widget received after its start packet, whole ones only.
QList<QByteArray> framesOf(const QByteArray& received)
{
    QList<QByteArray> frames;
    for (qsizetype at = kStartPacket.size(); at + kFrameSize <= received.size(); at += kFrameSize)
        frames << received.sliced(at, kFrameSize);
    return frames;
}
} // namespace

// One console per settings store, with real processes sharing one settings folder.
class TestSingleConsole : public QObject {
    Q_OBJECT
private slots:
    // A second start hands its show to the running console and ends; the running console opens it.
    // Until then nothing else reaches the stage: the second start opens no device of its own.
    void aSecondStartHandsItsShowOver()
    {
        ConsoleHome home;
        QVERIFY(home.ok());
        QVERIFY(home.copyExample("default.shw", "default.shw"));
        QVERIFY(home.copyExample("default.patch", "default.patch"));
        QVERIFY(home.copyExample("default.shw", "other.shw"));
        const QByteArray demoFrame =
            kFrameHeader + mixedSlotsOfShow(home.path("default.shw")) + QByteArray::fromHex("E7");

        ConsoleProcess first;
        home.start(first.process, {});
        QVERIFY(home.widget.waitForReceived(kRunningBytes, 30000));

        // Only to the front: the stage stays as it is.
        ConsoleProcess second;
        home.start(second.process, {});
        QVERIFY(second.process.waitForFinished(20000));
        QCOMPARE(second.process.exitCode(), 0);
        QCOMPARE(second.process.readAllStandardOutput(),
                 QByteArray("Lanternworks is already running: brought it to the front\n"));
        const QByteArray received = home.widget.received();
        QCOMPARE(received.count(kStartPacket), 1); // one console opened the widget, once
        const QList<QByteArray> frames = framesOf(received);
        QVERIFY(frames.size() >= 3);
        QCOMPARE(frames.last(), demoFrame);

        ConsoleProcess third;
        home.start(third.process, {"other.shw"});
        QVERIFY(third.process.waitForFinished(20000));
        QCOMPARE(third.process.exitCode(), 0);
        QCOMPARE(QString::fromLocal8Bit(third.process.readAllStandardOutput()),
                 "Lanternworks is already running: brought it to the front to open " +
                     home.path("other.shw") + "\n");
        QCOMPARE(first.process.state(), QProcess::Running);
        QVERIFY(first.terminate());
        QCOMPARE(home.setting("currentShow"), home.path("other.shw"));
    }

    // A console killed outright leaves its lock file behind; the next start takes it over and is
    // the console, and a start after that finds it.
    void aKilledConsoleDoesNotStopTheNextStart()
    {
        ConsoleHome home;
        QVERIFY(home.ok());
        QVERIFY(home.copyExample("default.shw", "default.shw"));
        QVERIFY(home.copyExample("default.patch", "default.patch"));
        {
            ConsoleProcess killed;
            home.start(killed.process, {});
            QVERIFY(home.widget.waitForReceived(kRunningBytes, 30000));
            killed.process.kill();
            QVERIFY(killed.process.waitForFinished(5000));
        }
        QVERIFY(QFile::exists(home.configFolder() + "/Lanternworks.lock"));
        home.widget.takeReceived();

        ConsoleProcess next;
        home.start(next.process, {});
        QVERIFY(home.widget.waitForReceived(kRunningBytes, 30000));
        QCOMPARE(next.process.state(), QProcess::Running);
        ConsoleProcess later;
        home.start(later.process, {});
        QVERIFY(later.process.waitForFinished(20000));
        QCOMPARE(later.process.exitCode(), 0);
        QVERIFY(next.terminate());
    }

    // A show handed over while the show has unsaved changes asks first, as File > Open Show does,
    // once no dialog is open.
    void aHandedShowAsksAboutUnsavedChanges()
    {
        QTemporaryDir dir;
        const QString show = dir.filePath("other.shw");
        QVERIFY(QFile::copy(LW_EXAMPLES_DIR "/default.shw", show));
        QVERIFY(QFile::copy(LW_EXAMPLES_DIR "/default.patch", dir.filePath("default.patch")));
        FakePlatform fake;
        fake.settings.values["currentShow"] = dir.filePath("missing.shw");
        ConsoleProgram program(fake.platform());
        QSignalSpy ended(&program, &ConsoleProgram::ended);
        program.start();
        QTRY_VERIFY(program.windows().fadersWindow());
        program.console().showChanged = true;
        fake.dialogs.messages.clear();

        // A dialog the operator has open is not cut into: the show waits until it closes.
        QDialog open;
        open.setModal(true);
        open.show();
        QTRY_VERIFY(QApplication::activeModalWidget() == &open);
        program.bringForward(show);
        QTest::qWait(500);
        QVERIFY(fake.dialogs.questions.isEmpty());
        QVERIFY(program.console().currentShow != show);
        open.accept();

        QTRY_COMPARE(fake.dialogs.questions, QStringList{"Save changes first?"}); // answered No
        QCOMPARE(program.console().currentShow, show);
        QVERIFY(!program.console().showChanged);
        QCOMPARE(fake.dialogs.messages, QStringList{});

        program.windows().requestClose();
        QTRY_COMPARE(ended.size(), 1);
        program.finish();
    }
};

QTEST_MAIN(TestSingleConsole)
#include "test_single_console.moc"
