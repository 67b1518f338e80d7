#include "ConsoleProgram.h"
#include "engine/Console.h"
#include "support/DemoShowOnUsbPro.h"
#include "support/FakePlatform.h"
#include "windows/WindowSet.h"

#include <QAction>
#include <QTest>

// A start without the hardware the settings name: the console says so once and runs on, and
// rebuilding its windows for a new channel count does not say it again.
class TestCalmStart : public QObject {
    Q_OBJECT
private slots:
    void deviceTroubleIsSaidOnce_data()
    {
        QTest::addColumn<QString>("deviceType");
        QTest::addColumn<QStringList>("messages");
        // No settings at all: the Open DMX USB, which is not there.
        QTest::newRow("first start") << QString() << QStringList{"Failed to open Enttec Open DMX USB device!"};
        QTest::newRow("DMX USB Pro not there")
            << "DMXUSBpro" << QStringList{"Failed to open USB DMX Pro on comm port:  1 - Check Settings, Device"};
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
};

QTEST_MAIN(TestCalmStart)
#include "test_calm_start.moc"
