#include "engine/Console.h"
#include "output/OutputDispatch.h"
#include "output/UsbProDriver.h"
#include "output/WidgetReportTarget.h"
#include "support/FakeSerialPort.h"
#include "support/ManualClock.h"
#include "support/RecordingDeviceOutputView.h"
#include "support/ScriptedDialogs.h"

#include <QTest>
#include <map>

namespace {

const QByteArray kStartPacket = QByteArray::fromHex("7E06010000E7");
const QByteArray kSerialRequest = QByteArray::fromHex("7E0A010000E7");
const QByteArray kSerialReply = QByteArray::fromHex("7E0A040056341200E7");

// The DMX packet message with the given slots set and every other slot 0.
QByteArray frameWith(const std::map<int, int>& levels = {})
{
    QByteArray frame = QByteArray::fromHex("7E06010200") + QByteArray(512, '\0') + QByteArray::fromHex("E7");
    for (const auto& [slot, level] : levels)
        frame[4 + slot] = char(level);
    return frame;
}

struct RecordingReport : WidgetReportTarget {
    void setInfoText(const QString& text) override { info = text; }
    void setResultText(const QString& text) override { result = text; }
    void addFoundPort(const QString& text, int port) override
    {
        entries << text;
        ports << port;
    }
    QString info, result;
    QStringList entries;
    QList<int> ports;
};

// A 16-channel console on the DMX USB Pro, with fake serial ports and a clock the test steps.
struct Rig {
    Console console;
    FakeSerialBus bus;
    FakeSerialPort port{bus};
    FakeSerialPort probe{bus};
    RecordingDeviceOutputView monitor;
    ScriptedDialogs dialogs;
    ManualClock clock;
    OutputDispatch dispatch{console};
    UsbProDriver driver{console, port, probe, monitor, dialogs, clock};
    RecordingReport report;

    explicit Rig(int proPort = 3)
    {
        console.setNumChannels(16);
        console.resetFaderBank();
        console.setOutputRouting(&dispatch);
        console.deviceType = QStringLiteral("DMXUSBpro");
        console.portNumber = proPort;
        dispatch.registerDriver(QStringLiteral("DMXUSBpro"), &driver);
        driver.setReportTarget(&report);
    }
    // One operator event that moves a fader; its frame goes out when the event is done.
    void moveFader(int index, int position)
    {
        console.moveFader(index, position);
        dispatch.flushOutput();
    }
    QByteArray takeWritten(int number)
    {
        QByteArray bytes;
        bytes.swap(bus.written[number]);
        return bytes;
    }
};

} // namespace

class TestUsbProDriver : public QObject {
    Q_OBJECT
private slots:
    void openSendsStartPacketThenTheMixedFrame()
    {
        Rig rig;
        rig.bus.present = {3};
        rig.console.setFaderPosition(0, 0); // channel 1 full, not yet mixed
        rig.dispatch.openOutputDevice();

        QVERIFY(rig.driver.usbProOpened());
        QCOMPARE(rig.takeWritten(3), kStartPacket + frameWith({{1, 255}}));
        QCOMPARE(rig.monitor.captions, QStringList{"Output on Enttec USBDMX Pro port: 3 firmware: 0.0"});
        QVERIFY(rig.dialogs.messages.isEmpty());

        rig.moveFader(1, 50);
        QCOMPARE(rig.takeWritten(3), frameWith({{1, 255}, {2, 127}}));
    }

    void aPortThatDoesNotOpenIsReportedAndGetsNoFrames()
    {
        Rig rig;
        rig.dispatch.openOutputDevice();
        QCOMPARE(rig.dialogs.messages,
                 QStringList{"Failed to open USB DMX Pro on comm port:  3 - Check Settings, Device"});
        QVERIFY(!rig.driver.usbProOpened());
        QVERIFY(rig.monitor.captions.isEmpty());

        rig.bus.present = {3}; // appears later: still no frames until the device is opened again
        rig.moveFader(0, 0);
        QVERIFY(rig.bus.written[3].isEmpty());
        QVERIFY(rig.monitor.line.startsWith(QStringLiteral(" 513:7E 6 1 2 0 FF 0 ")));
    }

    void deviceOutputLine()
    {
        Rig rig;
        rig.bus.present = {3};
        rig.dispatch.openOutputDevice();
        rig.driver.sendUsbPro();
        QString allZero = QStringLiteral(" 513:7E 6 1 2 0 ");
        for (int i = 0; i < 512; ++i)
            allZero += QStringLiteral("0 ");
        allZero += QStringLiteral("E7 ");
        QCOMPARE(rig.monitor.line, allZero);

        rig.moveFader(0, 0);
        QCOMPARE(rig.monitor.line.split(u' ').at(6), QStringLiteral("FF"));

        rig.monitor.on = false;
        rig.moveFader(0, 100);
        QCOMPARE(rig.monitor.line, QString());
        QCOMPARE(rig.takeWritten(3).right(519), frameWith({{1, 255}}).right(1) + frameWith());
    }

    void closeStopsFramesAndIsHarmlessWhenClosed()
    {
        Rig rig;
        rig.bus.present = {3};
        rig.driver.closeUsbPro();
        rig.dispatch.openOutputDevice();
        rig.dispatch.closeOutputDevice();
        QVERIFY(!rig.driver.usbProOpened());
        QVERIFY(!rig.port.isOpen());
        rig.takeWritten(3);
        rig.moveFader(0, 0);
        QVERIFY(rig.bus.written[3].isEmpty());
        rig.driver.closeUsbPro();
    }

    void openingTwiceKeepsThePortAndSendsTheStartPacketAgain()
    {
        Rig rig;
        rig.bus.present = {3};
        rig.dispatch.openOutputDevice();
        rig.takeWritten(3);
        rig.dispatch.openOutputDevice();
        QCOMPARE(rig.bus.opens, 1);
        QVERIFY(rig.takeWritten(3).startsWith(kStartPacket + frameWith().first(5)));
    }

    void aRemovedWidgetIsReportedOnceAndOutputResumesWhenItIsBack()
    {
        Rig rig;
        rig.bus.present = {3};
        rig.dispatch.openOutputDevice();
        rig.takeWritten(3);
        rig.bus.unplug(3);
        rig.moveFader(0, 0);
        const QStringList lost{"Lost contact with USB DMX Pro on comm port:  3 - output resumes when it is plugged in again"};
        QCOMPARE(rig.dialogs.messages, lost);
        QVERIFY(!rig.port.isOpen());
        QVERIFY(rig.driver.usbProOpened());
        QVERIFY(!rig.driver.sending());

        // Ticks go on (20 a second); the port is tried about once a second, silently.
        for (int tick = 0; tick < 40; ++tick) {
            rig.clock.advance(OutputDispatch::kTickMs);
            rig.dispatch.runOutputTick();
        }
        QCOMPARE(rig.dialogs.messages, lost);
        QVERIFY(rig.takeWritten(3).isEmpty());

        rig.bus.plugIn(3);
        rig.clock.advance(999);
        rig.moveFader(1, 0);
        QVERIFY(rig.bus.written[3].isEmpty()); // under a second since the last try
        rig.clock.advance(1);
        rig.moveFader(1, 0);
        QCOMPARE(rig.takeWritten(3), kStartPacket + frameWith({{1, 255}, {2, 255}}));
        QVERIFY(rig.driver.sending());

        // A second removal is a second failure: one more message.
        rig.bus.unplug(3);
        rig.moveFader(2, 0);
        QCOMPARE(rig.dialogs.messages.size(), 2);
    }

    void closingWhileWaitingForTheWidgetStopsTrying()
    {
        Rig rig;
        rig.bus.present = {3};
        rig.dispatch.openOutputDevice();
        rig.takeWritten(3);
        rig.bus.unplug(3);
        rig.moveFader(0, 0);
        rig.dispatch.closeOutputDevice();
        rig.bus.plugIn(3);
        rig.clock.advance(5000);
        rig.moveFader(0, 10);
        QVERIFY(rig.bus.written[3].isEmpty());
        QVERIFY(!rig.port.isOpen());
    }

    void scanListsPortsAndWidgets()
    {
        Rig rig;
        rig.bus.present = {1, 3, 4};
        rig.bus.answerSerialRequests(3, kSerialReply);
        rig.bus.devices[4] = [](const QByteArray&) { return QByteArray::fromHex("7E0A"); }; // too short

        rig.driver.scanComPorts();
        QCOMPARE(rig.report.entries, (QStringList{"Com: 1", "Pro Widget - Com:  3 : 00123456", "Com: 4"}));
        QCOMPARE(rig.report.ports, (QList<int>{1, 3, 4}));
        QVERIFY(rig.driver.portFound(1) && !rig.driver.proFound(1));
        QVERIFY(rig.driver.proFound(3));
        QVERIFY(!rig.driver.portFound(2));
        for (int p : {1, 3, 4})
            QCOMPARE(rig.bus.written[p], kSerialRequest);
        QCOMPARE(rig.clock.now, 3 * UsbProDriver::kScanWaitMs); // a wait per port that opened
        QVERIFY(rig.bus.held.empty());
        QCOMPARE(rig.report.info, QStringLiteral("7E A ")); // the last reply shown
    }

    void aShortSerialNumberReplyGivesAShorterNumber()
    {
        Rig rig;
        rig.bus.present = {1, 2};
        rig.bus.answerSerialRequests(1, QByteArray::fromHex("7E0A0100E7"));   // three bytes missing
        rig.bus.answerSerialRequests(2, QByteArray::fromHex("7E0A000007E7")); // two bytes missing
        rig.driver.scanComPorts();
        QCOMPARE(rig.report.entries, (QStringList{"Pro Widget - Com:  1 : 000E7", "Pro Widget - Com:  2 : 00E707"}));
    }

    void scanWhileTheProIsOpenSkipsItsPortAndResumesFrames()
    {
        Rig rig;
        rig.bus.present = {3, 5};
        rig.bus.answerSerialRequests(3, kSerialReply);
        rig.driver.scanComPorts(); // learns the widget on port 3
        rig.dispatch.openOutputDevice();
        rig.moveFader(0, 0);
        rig.takeWritten(3);
        rig.report.entries.clear();

        rig.driver.scanComPorts();
        QCOMPARE(rig.report.entries, (QStringList{"Pro Widget - Com:  3 : 00123456", "Com: 5"}));
        QVERIFY(rig.port.isOpen());
        QCOMPARE(rig.takeWritten(3), frameWith({{1, 255}})); // no request, and a frame after the scan
        rig.moveFader(1, 0);
        QCOMPARE(rig.takeWritten(3), frameWith({{1, 255}, {2, 255}}));
    }

    void testOnTheOpenProIsFollowedByAFrame()
    {
        Rig rig;
        rig.bus.present = {3};
        rig.bus.answerSerialRequests(3, kSerialReply);
        rig.dispatch.openOutputDevice();
        rig.moveFader(0, 0);
        rig.takeWritten(3);

        const auto result = rig.driver.testWidget();
        QCOMPARE(result.outcome, UsbProDriver::TestOutcome::Replied);
        QCOMPARE(result.code, 10);
        QCOMPARE(rig.takeWritten(3), kSerialRequest + frameWith({{1, 255}}));
        QCOMPARE(rig.clock.now, UsbProDriver::kTestWaitMs);
        QCOMPARE(rig.report.result, QStringLiteral("serial number:  00123456"));
        QCOMPARE(rig.report.info, QStringLiteral("7E A 4 0 56 34 12 0 E7 "));
        QCOMPARE(rig.driver.serialNumber(), QStringLiteral("00123456"));
    }

    void testLeavesThePortOpenForTheDeviceItTested()
    {
        Rig rig(2);
        rig.bus.present = {2, 3};
        QCOMPARE(rig.driver.testWidget().outcome, UsbProDriver::TestOutcome::NothingReceived);
        QVERIFY(rig.port.isOpen());
        QCOMPARE(rig.port.portNumber(), 2);

        // The same port is opened once; another port number reopens on that port.
        rig.dispatch.openOutputDevice();
        QCOMPARE(rig.bus.opens, 1);
        rig.console.portNumber = 3;
        rig.dispatch.openOutputDevice();
        QCOMPARE(rig.port.portNumber(), 3);
        QVERIFY(rig.bus.written[3].startsWith(kStartPacket));
        QCOMPARE(rig.monitor.captions.last(), QStringLiteral("Output on Enttec USBDMX Pro port: 3 firmware: 0.0"));
    }

    void testOfAnotherPortWhileTheProRunsLeavesItsPortAlone()
    {
        Rig rig;
        rig.bus.present = {3, 5};
        rig.bus.answerSerialRequests(5, kSerialReply);
        rig.dispatch.openOutputDevice();
        rig.takeWritten(3);

        rig.console.portNumber = 5;
        const auto result = rig.driver.testWidget();
        QCOMPARE(result.outcome, UsbProDriver::TestOutcome::Replied);
        QCOMPARE(rig.bus.written[5], kSerialRequest);
        QCOMPARE(rig.takeWritten(3), frameWith()); // only the frame that follows every request
        QVERIFY(rig.port.isOpen() && rig.port.portNumber() == 3);
        QVERIFY(!rig.probe.isOpen());
    }

    void parametersReplyKeepsTheFirmwareAndABadReplyIsReported()
    {
        Rig rig;
        QCOMPARE(rig.driver.parseWidgetReply(QByteArray::fromHex("7E0305002C01090128E7")), 3);
        QCOMPARE(rig.driver.firmwareMSB(), 1);
        QCOMPARE(rig.driver.firmwareLSB(), 44);
        QCOMPARE(rig.driver.breakTime(), 9);
        QCOMPARE(rig.driver.mabTime(), 1);
        QCOMPARE(rig.driver.outputRate(), 40);
        QCOMPARE(rig.report.result, QStringLiteral("Firmware: 1.44"));

        QCOMPARE(rig.driver.parseWidgetReply(QByteArray::fromHex("0102030405060708090A")), -2);
        QCOMPARE(rig.driver.firmwareMSB(), 0); // every reply starts from firmware 0.0
        QCOMPARE(rig.dialogs.messages,
                 QStringList{"Bad data received from widget, not start of message: 1 2 3 4 5 6 7 8 9 A "});
    }
};

QTEST_GUILESS_MAIN(TestUsbProDriver)
#include "test_usbpro_driver.moc"
