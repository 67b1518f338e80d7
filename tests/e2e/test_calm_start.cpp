#include "ConsoleProgram.h"
#include "engine/Console.h"
#include "support/DemoShowOnUsbPro.h"
#include "support/FakePlatform.h"
#include "support/FileBytes.h"
#include "windows/WindowSet.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kChooseAnother =
    QStringLiteral("Choose Settings > Device to pick another interface, or None to work without one.");

// A folder to start in and XDG folders of its own: no show at the default path unless one is put
// there, and the demo show "installed" only where a test installs it.
struct StartFolders {
    StartFolders() : previous(QDir::currentPath())
    {
        QDir::setCurrent(work.path());
        qputenv("XDG_DATA_DIRS", data.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", data.filePath("home").toLocal8Bit());
        qputenv("XDG_STATE_HOME", state.path().toLocal8Bit());
    }
    ~StartFolders()
    {
        QDir::setCurrent(previous);
        for (const char* name : {"XDG_DATA_DIRS", "XDG_DATA_HOME", "XDG_STATE_HOME"})
            qunsetenv(name);
    }
    // Puts the demo show and its patch where the package installs them.
    QString installDemo() const
    {
        const QString examples = data.filePath("lanternworks/examples");
        QDir().mkpath(examples);
        for (const char* name : {"default.shw", "default.patch"})
            QFile::copy(QStringLiteral(LW_EXAMPLES_DIR "/") + name, examples + "/" + name);
        return examples + "/default.shw";
    }

    QTemporaryDir work, data, state;
    QString previous;
};

// The console in this process on fake services; `boxesBeforeFaders` collects every box that
// opened while the faders window was not yet on screen.
struct StartedConsole {
    explicit StartedConsole(FakePlatform& fake) : program(fake.platform())
    {
        fake.dialogs.whenAnyBox = [this](const QString& text) {
            const QWidget* faders = program.windows().fadersWindow();
            if (!faders || !faders->isVisible())
                boxesBeforeFaders << text;
        };
        program.start();
    }
    bool up()
    {
        return QTest::qWaitFor(
            [this] {
                return program.windows().fadersWindow() && program.windows().fadersWindow()->isVisible();
            },
            20000);
    }
    ~StartedConsole()
    {
        program.windows().requestClose();
        QTest::qWaitFor([this] { return !program.windows().fadersWindow(); }, 10000);
        program.finish();
    }

    ConsoleProgram program;
    QStringList boxesBeforeFaders;
};

} // namespace

// A start without the hardware the settings name: the console says so once and runs on, and
// rebuilding its windows for a new channel count does not say it again. A first start says
// nothing about a show it was never given.
class TestCalmStart : public QObject {
    Q_OBJECT
private slots:
    void deviceTroubleIsSaidOnce_data()
    {
        QTest::addColumn<QString>("deviceType");
        QTest::addColumn<QStringList>("messages");
        // No settings at all: the Open DMX USB, which is not there.
        QTest::newRow("first start") << QString()
                                     << QStringList{"Failed to open Enttec Open DMX USB device!\n" +
                                                    kChooseAnother};
        QTest::newRow("DMX USB Pro not there")
            << "DMXUSBpro"
            << QStringList{"Failed to open USB DMX Pro on comm port:  1 - Check Settings, Device\n" +
                           kChooseAnother};
        QTest::newRow("none") << "None" << QStringList{};
    }
    void deviceTroubleIsSaidOnce()
    {
        QFETCH(QString, deviceType);
        QFETCH(QStringList, messages);
        DemoShowFolder folder; // the demo show loads as the console starts
        QVERIFY(folder.copied);
        qputenv("LANTERNWORKS_SERIAL_DEVICE", folder.dir.filePath("no-such-port%1").toLocal8Bit());
        FakePlatform fake;
        if (!deviceType.isEmpty())
            fake.settings.values[QStringLiteral("DeviceType")] = deviceType;
        ConsoleProgram program(fake.platform());
        program.start();
        QTRY_VERIFY_WITH_TIMEOUT(program.windows().fadersWindow() && program.windows().fadersWindow()->isVisible(),
                                 20000);
        QTest::qWait(200);
        QCOMPARE(fake.dialogs.messages, messages);

        fake.dialogs.promptAnswers = {QStringLiteral("24")};
        program.windows().fadersWindow()->findChild<QAction*>(QStringLiteral("mnuNumberOfChannels"))->trigger();
        QTRY_VERIFY(program.windows().fadersWindow() && program.windows().fadersWindow()->isVisible());
        QCOMPARE(program.console().numChannels(), 24);
        QTest::qWait(200);
        QCOMPARE(fake.dialogs.messages, messages);

        program.windows().requestClose();
        QTRY_VERIFY_WITH_TIMEOUT(!program.windows().fadersWindow(), 10000);
        program.finish();
        qunsetenv("LANTERNWORKS_SERIAL_DEVICE");
    }

    void aFirstStartWithoutShowOrDeviceOpensNoBoxBeforeTheConsole()
    {
        StartFolders folders;
        FakePlatform fake;
        StartedConsole started(fake);
        QVERIFY(started.up());
        QTest::qWait(200);
        QCOMPARE(started.boxesBeforeFaders, QStringList{});
        // The device is said once, over the console, with what to do about it; of the show, nothing.
        QCOMPARE(fake.dialogs.messages,
                 QStringList{"Failed to open Enttec Open DMX USB device!\n" + kChooseAnother});
        QCOMPARE(started.program.console().cueTable().rowCount(), 1); // one empty row
        QCOMPARE(started.program.console().currentShow, QString());
        QCOMPARE(started.program.console().showName, QString());
    }

    void aFirstStartOpensTheInstalledDemoShowAsATemplate()
    {
        StartFolders folders;
        const QString demo = folders.installDemo();
        FakePlatform fake;
        fake.settings.values["DeviceType"] = "None";
        StartedConsole started(fake);
        QVERIFY(started.up());
        QTest::qWait(200);
        QCOMPARE(fake.dialogs.messages, QStringList{});
        const Console& console = started.program.console();
        QCOMPARE(QFileInfo(console.currentShow).canonicalFilePath(), QFileInfo(demo).canonicalFilePath());
        QCOMPARE(console.showName, QString("Demo Show"));
        QCOMPARE(console.patch[17], 1); // from the demo's own patch file beside it
        // File > Save does not write into the installed folder: it asks for a name, proposing the
        // demo's; cancelled, nothing is written.
        started.program.windows().fadersWindow()->findChild<QAction*>(QStringLiteral("mnuSave"))->trigger();
        QCOMPARE(fake.dialogs.fileProposals, QStringList{"default.shw"});
        QCOMPARE(readBytes(demo), readBytes(LW_EXAMPLES_DIR "/default.shw"));
    }

    // Once the console has run, a show that is gone is reported as ever; a new show that was
    // never saved leaves nothing to open and nothing to say.
    void aLaterStartReportsOnlyAShowThatIsGone_data()
    {
        QTest::addColumn<QString>("currentShow");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("show gone") << "/no/such/show.shw"
                                   << QStringList{
                                          "Can't load show file: /no/such/show.shw Error:  53File not found"};
        QTest::newRow("never saved") << QString() << QStringList{};
    }
    void aLaterStartReportsOnlyAShowThatIsGone()
    {
        QFETCH(QString, currentShow);
        QFETCH(QStringList, messages);
        StartFolders folders;
        folders.installDemo(); // not opened: this is no first start
        FakePlatform fake;
        fake.settings.values["DeviceType"] = "None";
        fake.settings.values["currentShow"] = currentShow;
        StartedConsole started(fake);
        QVERIFY(started.up());
        QTest::qWait(200);
        QCOMPARE(fake.dialogs.messages, messages);
        QCOMPARE(started.boxesBeforeFaders, QStringList{});
        QCOMPARE(started.program.console().showName, QString());
    }
};

QTEST_MAIN(TestCalmStart)
#include "test_calm_start.moc"
