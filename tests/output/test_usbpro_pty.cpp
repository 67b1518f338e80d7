#include "engine/Console.h"
#include "output/OutputDispatch.h"
#include "output/UsbProDriver.h"
#include "output/WidgetReportTarget.h"
#include "platform/SteadyClock.h"
#include "platform/devices/QtSerialPort.h"
#include "support/ManualClock.h"
#include "support/PtyWidget.h"
#include "support/RecordingDeviceOutputView.h"
#include "support/ScriptedDialogs.h"

#include <QElapsedTimer>
#include <malloc.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LW_HAS_ASAN 1
#endif
#endif
#ifndef LW_HAS_ASAN
#define LW_HAS_ASAN 0
#endif
#if defined(__SANITIZE_ADDRESS__) || LW_HAS_ASAN
#include <sanitizer/allocator_interface.h>
#endif
#include <QFile>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QByteArray kStartPacket = QByteArray::fromHex("7E06010000E7");
const QByteArray kSerialRequest = QByteArray::fromHex("7E0A010000E7");

QByteArray frameWith(int slot1)
{
    QByteArray frame = QByteArray::fromHex("7E06010200") + QByteArray(512, '\0') + QByteArray::fromHex("E7");
    frame[5] = char(slot1);
    return frame;
}

struct ListReport : WidgetReportTarget {
    void setInfoText(const QString&) override {}
    void setResultText(const QString& text) override { result = text; }
    void addFoundPort(const QString& text, int) override { entries << text; }
    QString result;
    QStringList entries;
};

// The console's serial path on real pseudo-terminals: port 3 of the pattern is a link to the
// emulated widget's device, every other port number names nothing. The scan and Test wait for the
// widget's answer in wall time (it answers from its own thread); the other tests step a clock.
struct Rig {
    QTemporaryDir dir;
    PtyWidget widget;
    QString pattern;
    QtSerialPort port;
    QtSerialPort probe;
    Console console;
    RecordingDeviceOutputView monitor;
    ScriptedDialogs dialogs;
    SteadyClock steadyClock;
    ManualClock manualClock;
    Clock& clock;
    OutputDispatch dispatch{console};
    UsbProDriver driver{console, port, probe, monitor, dialogs, clock};
    ListReport report;

    explicit Rig(bool wallTime = false)
        : pattern(dir.path() + QStringLiteral("/tty%1")), port(pattern), probe(pattern),
          clock(wallTime ? static_cast<Clock&>(steadyClock) : manualClock)
    {
        plugInto(widget);
        console.setNumChannels(8);
        console.resetFaderBank();
        console.setOutputRouting(&dispatch);
        console.deviceType = QStringLiteral("DMXUSBpro");
        console.portNumber = 3;
        dispatch.registerDriver(QStringLiteral("DMXUSBpro"), &driver);
        driver.setReportTarget(&report);
    }
    void plugInto(const PtyWidget& device)
    {
        const QString link = QtSerialPort::deviceName(pattern, 3);
        QFile::remove(link);
        QFile::link(device.slavePath(), link);
    }
};

// Bytes of heap this process holds now (live allocations: the sanitizer's quarantine of freed
// memory does not count).
qint64 heapInUse()
{
#if defined(__SANITIZE_ADDRESS__) || LW_HAS_ASAN
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
#endif
}

} // namespace

class TestUsbProPty : public QObject {
    Q_OBJECT
private slots:
    void deviceNames()
    {
        QCOMPARE(QtSerialPort::deviceName(QStringLiteral("/dev/ttyUSB%1"), 1), QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(QtSerialPort::deviceName(QStringLiteral("/tmp/p%1x"), 12), QStringLiteral("/tmp/p11x"));
        qputenv("LANTERNWORKS_SERIAL_DEVICE", "/tmp/lw%1");
        QCOMPARE(QtSerialPort::patternFromEnvironment(), QStringLiteral("/tmp/lw%1"));
        qunsetenv("LANTERNWORKS_SERIAL_DEVICE");
        QCOMPARE(QtSerialPort::patternFromEnvironment(), QStringLiteral("/dev/ttyUSB%1"));
    }

    void framesReachTheWidget()
    {
        Rig rig;
        QVERIFY(rig.widget.ok());
        rig.console.setFaderPosition(0, 0);
        rig.dispatch.openOutputDevice();
        QVERIFY(rig.dialogs.messages.isEmpty());
        QVERIFY(rig.driver.sending());
        QVERIFY(rig.widget.waitForReceived(6 + 518));
        QCOMPARE(rig.widget.takeReceived(), kStartPacket + frameWith(255));

        rig.console.moveFader(0, 50);
        rig.dispatch.flushOutput();
        QVERIFY(rig.widget.waitForReceived(518));
        QCOMPARE(rig.widget.takeReceived(), frameWith(127));
    }

    void scanAndTestHearTheWidget()
    {
        Rig rig(true);
        rig.driver.scanComPorts();
        QCOMPARE(rig.report.entries, QStringList{"Pro Widget - Com:  3 : 00123456"});
        QCOMPARE(rig.widget.takeReceived(), kSerialRequest);

        const auto result = rig.driver.testWidget();
        QCOMPARE(result.outcome, UsbProDriver::TestOutcome::Replied);
        QCOMPARE(result.code, 10);
        QCOMPARE(rig.report.result, QStringLiteral("serial number:  00123456"));

        rig.widget.answering = false;
        QCOMPARE(rig.driver.testWidget().outcome, UsbProDriver::TestOutcome::NothingReceived);

        rig.console.portNumber = 1; // names no device
        QCOMPARE(rig.driver.testWidget().outcome, UsbProDriver::TestOutcome::PortFailed);
    }

    void aWidgetPulledOutAndPluggedBackIn()
    {
        Rig rig;
        rig.dispatch.openOutputDevice();
        QVERIFY(rig.widget.waitForReceived(6 + 518));
        rig.widget.unplug();

        rig.console.moveFader(0, 0);
        rig.dispatch.flushOutput();
        QCOMPARE(rig.dialogs.messages.size(), 1);
        QVERIFY(!rig.driver.sending());

        PtyWidget again;
        rig.plugInto(again); // the same port number, a new device behind it
        rig.manualClock.advance(UsbProDriver::kReconnectIntervalMs);
        rig.console.moveFader(0, 0);
        rig.dispatch.flushOutput();
        QVERIFY(rig.driver.sending());
        QVERIFY(again.waitForReceived(6 + 518));
        QCOMPARE(again.takeReceived(), kStartPacket + frameWith(255));
        QCOMPARE(rig.dialogs.messages.size(), 1);
    }

    // A device that never stops sending, garbage or the start of a reply that never ends: the
    // console's memory stays bounded, a timer on the window thread keeps firing, and Test and the
    // scan come back in bounded time. Runs on real pseudo-terminals, so in wall time.
    void aBabblingDeviceCannotHoldTheWindowThread_data()
    {
        QTest::addColumn<QByteArray>("pattern");
        QTest::newRow("garbage") << QByteArray("\x01\x02garbage\xE7\xFF", 12);
        QTest::newRow("half replies") << QByteArray::fromHex("7E0A0400563412");
    }
    void aBabblingDeviceCannotHoldTheWindowThread()
    {
        QFETCH(QByteArray, pattern);
        Rig rig(true);
        rig.dispatch.openOutputDevice();
        QVERIFY(rig.driver.sending());
        const qint64 memoryBefore = heapInUse();
        rig.widget.startBabbling(pattern, 256LL << 20, 10000);

        QElapsedTimer sinceLast;
        qint64 longestGapMs = 0;
        int fired = 0;
        QTimer heartbeat;
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            if (fired++ > 0)
                longestGapMs = std::max(longestGapMs, sinceLast.elapsed());
            sinceLast.start();
            rig.dispatch.runOutputTick(); // the console keeps sending frames meanwhile
        });
        heartbeat.start(20);
        QTest::qWait(600);

        QElapsedTimer took;
        took.start();
        const auto test = rig.driver.testWidget();
        const qint64 testMs = took.elapsed();
        QTest::qWait(400);
        took.start();
        rig.driver.scanComPorts();
        const qint64 scanMs = took.elapsed();
        QTest::qWait(400);
        heartbeat.stop();
        rig.widget.stopBabbling();

        QVERIFY2(rig.widget.babbled() > 64 * QtSerialPort::kReadBufferBytes,
                 qPrintable(QString::number(rig.widget.babbled())));
        QCOMPARE(test.outcome, UsbProDriver::TestOutcome::Replied);
        QVERIFY2(testMs < 1000, qPrintable(QString::number(testMs)));
        QVERIFY2(scanMs < 3000, qPrintable(QString::number(scanMs)));
        QVERIFY2(longestGapMs < 1000 && fired > 20,
                 qPrintable(QStringLiteral("%1 ms, %2 beats").arg(longestGapMs).arg(fired)));
        QVERIFY(rig.port.bytesAvailable() <= QtSerialPort::kReadBufferBytes);
        const qint64 grown = heapInUse() - memoryBefore;
        QVERIFY2(grown < 16LL << 20, qPrintable(QString::number(grown)));
        QVERIFY2(rig.driver.sending(), qPrintable(rig.dialogs.messages.join(" | ").left(300)));
        // What the dialog shows of the flood is one reply's worth.
        QVERIFY(rig.dialogs.messages.size() <= 2);
        for (const QString& message : rig.dialogs.messages)
            QVERIFY2(message.size() < 2000, qPrintable(message.left(200)));
    }
};

QTEST_GUILESS_MAIN(TestUsbProPty)
#include "test_usbpro_pty.moc"
