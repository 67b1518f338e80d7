#include "ConsoleProgram.h"
#include "engine/Console.h"
#include "engine/CueTable.h"
#include "engine/RecoveryMarker.h"
#include "support/FakePlatform.h"
#include "support/FileBytes.h"
#include "support/UsbProFrames.h"
#include "support/UsbProOnPty.h"
#include "windows/FadersWindow.h"
#include "windows/WindowSet.h"

#include <QAction>
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUdpSocket>

#include <algorithm>
#include <csignal>

namespace {

quint16 freePort()
{
    QUdpSocket probe;
    return probe.bind(QHostAddress::LocalHost, 0) ? probe.localPort() : 0;
}

// A user's machine: settings, state folder and a working folder with the demo show.
struct Machine {
    Machine()
    {
        QDir().mkpath(config() + "/Lanternworks");
        QFile conf(config() + "/Lanternworks/Lanternworks.conf");
        conf.open(QIODevice::WriteOnly);
        conf.write(QStringLiteral("[Startup]\nDeviceType=None\nOscEnabled=1\nOscPort=%1\ncurrentShow=%2\n")
                       .arg(oscPort)
                       .arg(show())
                       .toUtf8());
        for (const char* name : {"default.shw", "default.patch"})
            QFile::copy(QStringLiteral(LW_EXAMPLES_DIR "/") + name, home.filePath(name));
    }
    QString config() const { return home.filePath("config"); }
    QString state() const { return home.filePath("state"); }
    QString recovery() const { return state() + "/Lanternworks/recovery"; }
    QString backups() const { return state() + "/Lanternworks/backups/default"; }
    QString show() const { return home.filePath("default.shw"); }

    QString secondShow() const { return home.filePath("second.shw"); }

    // Starts the real program, records cue `cue` through OSC's command line (as a tablet would)
    // and kills the program once its recovery copy holds the cue: a crash right after the edit.
    // With `second`, the running console is first handed the show `second` by another start (a
    // double click on it), and the cue goes into that show.
    void recordAndCrash(const QString& cue, const QString& second = QString())
    {
        QProcess program;
        program.setProcessEnvironment(environment());
        program.setWorkingDirectory(home.path());
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(LW_PROGRAM, {});
        QVERIFY(program.waitForStarted(10000));
        const qint64 pid = program.processId();
        const QString show = second.isEmpty() ? this->show() : second;
        if (!second.isEmpty()) {
            // The console holds its OSC port once it is up (its lock is taken before that); a
            // second start then hands it the show and ends.
            QVERIFY2(QTest::qWaitFor(
                         [&] {
                             QUdpSocket probe;
                             return !probe.bind(QHostAddress::LocalHost, oscPort);
                         },
                         20000),
                     "the console did not start");
            QProcess handOver;
            handOver.setProcessEnvironment(environment());
            handOver.setWorkingDirectory(home.path());
            handOver.start(LW_PROGRAM, {second});
            QVERIFY(handOver.waitForFinished(20000));
            QCOMPARE(handOver.exitCode(), 0);
            QVERIFY(handOver.readAllStandardOutput().contains("already running"));
        }
        const QString copy =
            QDir(recovery()).filePath(QStringLiteral("%1-%2").arg(pid).arg(QFileInfo(show).fileName()));
        const QByteArray line = "\"" + cue.toLatin1() + "\",";
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         QProcess::execute("oscsend", {"localhost", QString::number(oscPort),
                                                       "/lanternworks/cmd", "s", "R" + cue});
                         return readBytes(copy).contains("\r\n" + line);
                     },
                     30000),
                 "no recovery copy with the recorded cue");
        QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
        QVERIFY(program.waitForFinished(10000));
        QVERIFY(QFile::exists(recovery_files::markerPath(recovery(), pid)));
        QCOMPARE(readBytes(this->show()), readBytes(LW_EXAMPLES_DIR "/default.shw")); // the show as saved
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CONFIG_HOME", config());
        env.insert("XDG_STATE_HOME", state());
        return env;
    }

    // What the killed console left in its settings file.
    QString storedSetting(const QString& key) const
    {
        QSettings conf(config() + "/Lanternworks/Lanternworks.conf", QSettings::IniFormat);
        return conf.value("Startup/" + key).toString();
    }

    QTemporaryDir home;
    quint16 oscPort = freePort();
};

// What the recovery folder holds, for a failure message.
QString leftovers(const Machine& machine)
{
    QString text = QStringLiteral("dead sessions: %1; files:")
                       .arg(recovery_files::deadSessions(machine.recovery()).size());
    for (const QString& name : QDir(machine.recovery()).entryList(QDir::Files))
        text += u' ' + name +
                QStringLiteral(" (%1)").arg(QFileInfo(QDir(machine.recovery()).filePath(name))
                                                .lastModified()
                                                .toString(Qt::ISODateWithMs));
    return text + QStringLiteral("; show %1")
                      .arg(QFileInfo(machine.show()).lastModified().toString(Qt::ISODateWithMs));
}

// The console in this process on the machine's state folder, the demo show as its last show.
struct Restart {
    explicit Restart(Machine& machine, std::deque<bool> answers)
    {
        qputenv("XDG_STATE_HOME", QFile::encodeName(machine.state()));
        fakes.settings.values["currentShow"] = machine.show();
        fakes.settings.values["DeviceType"] = "None";
        fakes.dialogs.yesNoAnswers = std::move(answers);
        program = std::make_unique<ConsoleProgram>(fakes.platform());
        program->start();
        QTRY_VERIFY(program->windows().fadersWindow() && program->windows().fadersWindow()->isVisible());
        // The start-up question comes once the window shows.
        if (fakes.dialogs.yesNoAnswers.empty())
            QTest::qWait(500);
        else
            QTRY_VERIFY2_WITH_TIMEOUT(fakes.dialogs.questions.size() == 1, qPrintable(leftovers(machine)),
                                      10000);
    }
    void close()
    {
        fakes.dialogs.yesNoCancelAnswers = {DialogService::Answer::No};
        program->windows().closeFadersWindow();
        QTRY_VERIFY(!program->windows().fadersWindow());
        program->finish();
    }
    bool hasCue(const QString& cue) { return program->console().cueTable().findCueRow(cue) > 0; }
    FakePlatform fakes;
    std::unique_ptr<ConsoleProgram> program;
};

const QString kQuestionStart =
    QStringLiteral("Lanternworks did not close properly. Restore the changes to default.shw made at ");

} // namespace

class TestRecoveryProgram : public QObject {
    Q_OBJECT
private slots:
    // Record a cue, kill the program: the next start asks, Yes brings the cue back as an unsaved
    // change (the caption shows it), and Save writes it under the show's own name.
    void yesRestoresTheKilledConsolesCue()
    {
        Machine machine;
        machine.recordAndCrash("77");
        Restart again(machine, {true});
        QCOMPARE(again.fakes.dialogs.questions.size(), 1);
        QVERIFY2(again.fakes.dialogs.questions[0].startsWith(kQuestionStart),
                 qPrintable(again.fakes.dialogs.questions[0]));
        QVERIFY(again.hasCue("77"));
        QVERIFY(again.program->console().showChanged);
        QCOMPARE(again.program->console().currentShow, machine.show());
        QVERIFY(again.program->windows().fadersWindow()->isWindowModified());

        again.fakes.dialogs.fileAnswers = {machine.show()};
        again.program->windows().fadersWindow()->findChild<QAction*>("mnuSaveShow")->trigger();
        QCOMPARE(again.fakes.dialogs.fileProposals, QStringList{machine.show()});
        QVERIFY(readBytes(machine.show()).contains("\r\n\"77\","));
        QVERIFY(!again.program->console().showChanged);
        QVERIFY(!again.program->windows().fadersWindow()->isWindowModified());
        again.close();

        // Nothing was deleted: the recovered copy and the version the Save replaced are in the
        // backups; a normal end left no marker and no copy.
        const QStringList kept = QDir(machine.backups()).entryList(QDir::Files, QDir::Name);
        QCOMPARE(kept.size(), 2);
        QVERIFY(kept.filter("default_recovered_").size() == 1);
        QCOMPARE(QDir(machine.recovery()).entryList(QDir::Files), QStringList());
    }

    // The killed console had a second show loaded: its path was kept at once, so the restart asks
    // about that show before loading any, with nothing of the first show on stage while it asks
    // (at the DMX USB Pro's port: every frame until the answer is dark), and Yes brings back the
    // second show with its cue; the caption keeps the show's saved date.
    void theShowLoadedLastComesBackFirst()
    {
        Machine machine;
        QVERIFY(QFile::copy(machine.show(), machine.secondShow()));
        machine.recordAndCrash("66", machine.secondShow());
        QCOMPARE(machine.storedSetting("currentShow"), machine.secondShow());

        qputenv("XDG_STATE_HOME", QFile::encodeName(machine.state()));
        FakePlatform fakes;
        fakes.settings.values["currentShow"] = machine.storedSetting("currentShow");
        UsbProOnPty usbPro(fakes.settings);
        QVERIFY(usbPro.widget.ok());
        fakes.dialogs.yesNoAnswers = {true};
        ConsoleProgram* program = nullptr;
        bool stageDark = false, noShowYet = false, portDark = false;
        fakes.dialogs.whenAsked = [&](const QString& question) {
            if (!question.startsWith("Lanternworks did not close properly"))
                return;
            const auto& out = program->console().dmxOut;
            stageDark = std::all_of(out.begin(), out.end(), [](std::uint8_t v) { return v == 0; });
            // What was written to the port before the question has reached the device by now.
            QThread::msleep(200);
            const QList<QByteArray> frames = usbpro_frames::framesIn(usbPro.widget.received());
            portDark = std::all_of(frames.begin(), frames.end(), [](const QByteArray& f) { return f.count('\0') == 512; });
            noShowYet = program->console().cueTable().findCueRow("1") <= 0 && program->windows().fadersWindow() &&
                        program->windows().fadersWindow()->isVisible();
        };
        auto owned = std::make_unique<ConsoleProgram>(fakes.platform());
        program = owned.get();
        program->start();
        QTRY_VERIFY_WITH_TIMEOUT(fakes.dialogs.questions.size() == 1, 10000);
        QVERIFY2(fakes.dialogs.questions[0].startsWith(
                     "Lanternworks did not close properly. Restore the changes to second.shw made at "),
                 qPrintable(fakes.dialogs.questions[0]));
        QVERIFY(stageDark);
        QVERIFY(portDark);
        QVERIFY(noShowYet);
        QTRY_VERIFY(program->console().cueTable().findCueRow("66") > 0);
        QCOMPARE(program->console().currentShow, machine.secondShow());
        QVERIFY(program->console().showChanged);
        QVERIFY(std::any_of(program->console().dmxOut.begin(), program->console().dmxOut.end(),
                            [](std::uint8_t v) { return v != 0; }));
        // The restored show reaches the port once the question is answered.
        QTRY_VERIFY(!usbpro_frames::framesIn(usbPro.widget.received()).isEmpty() &&
                    usbpro_frames::framesIn(usbPro.widget.received()).last().count('\0') < 512);
        const QString saved = program->console().showDate;
        QVERIFY(!saved.isEmpty());
        QCOMPARE(program->console().cueTable().captionText(), "Cue Listing: " + program->console().showName +
                                                                  " saved: " + saved);
        QTest::qWait(300);
        QCOMPARE(fakes.dialogs.questions.size(), 1);

        fakes.dialogs.yesNoCancelAnswers = {DialogService::Answer::No};
        program->windows().closeFadersWindow();
        QTRY_VERIFY(!program->windows().fadersWindow());
        program->finish();
    }

    // No keeps the copy in the backups and the show as saved; the start after that asks nothing.
    void noKeepsTheCopyAndTheNextStartAsksNothing()
    {
        Machine machine;
        machine.recordAndCrash("88");
        {
            Restart again(machine, {false});
            QCOMPARE(again.fakes.dialogs.questions.size(), 1);
            QVERIFY(again.fakes.dialogs.questions[0].startsWith(kQuestionStart));
            QVERIFY(!again.hasCue("88"));
            QVERIFY(!again.program->console().showChanged);
            again.close();
        }
        const QStringList kept = QDir(machine.backups()).entryList(QDir::Files);
        QCOMPARE(kept.size(), 1);
        QVERIFY(readBytes(QDir(machine.backups()).filePath(kept[0])).contains("\r\n\"88\","));
        {
            Restart third(machine, {});
            QCOMPARE(third.fakes.dialogs.questions, QStringList());
            third.close();
        }
        QCOMPARE(QDir(machine.recovery()).entryList(QDir::Files), QStringList());
    }
};

QTEST_MAIN(TestRecoveryProgram)
#include "test_recovery_program.moc"
