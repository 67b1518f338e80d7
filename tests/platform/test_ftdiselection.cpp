#include "engine/Console.h"
#include "output/OutputDispatch.h"
#include "output/UsbProDriver.h"
#include "platform/devices/LibFtdiDevice.h"
#include "platform/devices/QtSerialPort.h"
#include "platform/devices/SysfsUsbTty.h"
#include "support/FakeSerialPort.h"
#include "support/ManualClock.h"
#include "support/RecordingDeviceOutputView.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <vector>

Q_DECLARE_METATYPE(std::vector<int>)

namespace {

void makeFile(const QString& path)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

void makeFolder(const QString& path) { QVERIFY(QDir().mkpath(path)); }

} // namespace

class TestFtdiSelection : public QObject {
    Q_OBJECT

    QTemporaryDir sysfs_;
    QTemporaryDir dev_;

    QString usbDevices() const { return sysfs_.filePath(QStringLiteral("bus/usb/devices")); }

private slots:
    void initTestCase()
    {
        QVERIFY(sysfs_.isValid());
        QVERIFY(dev_.isValid());
        // As the kernel lays it out: the devices live in a tree that follows the wiring, and
        // bus/usb/devices holds a link to each device and to each interface.
        const QString tree = sysfs_.filePath(QStringLiteral("devices/usb1"));
        const QStringList entries{
            // Bus 1, root port 1: an FTDI chip with the serial driver bound.
            QStringLiteral("1-1"),
            QStringLiteral("1-1/1-1:1.0/ttyUSB0/tty/ttyUSB0"),
            // Bus 1, root port 2: a chip whose serial driver was detached (no tty).
            QStringLiteral("1-2"),
            QStringLiteral("1-2/1-2:1.0/power"),
            // Bus 1, root port 3: a hub, whose port 2 has a chip behind a second hub's port 4.
            QStringLiteral("1-3"),
            QStringLiteral("1-3/1-3:1.0/1-3-port2"),
            QStringLiteral("1-3/1-3.2"),
            QStringLiteral("1-3/1-3.2/1-3.2:1.0"),
            QStringLiteral("1-3/1-3.2/1-3.2.4"),
            QStringLiteral("1-3/1-3.2/1-3.2.4/1-3.2.4:1.0/ttyUSB3/tty/ttyUSB3"),
            // Bus 1, root port 4: a hub whose name begins the name of the chip on its port 1
            // ("1-4" and "1-4.1").
            QStringLiteral("1-4"),
            QStringLiteral("1-4/1-4:1.0"),
            QStringLiteral("1-4/1-4.1"),
            QStringLiteral("1-4/1-4.1/1-4.1:1.0/ttyUSB5/tty/ttyUSB5"),
            // Bus 1, root port 5: a chip running its second configuration.
            QStringLiteral("1-5"),
            QStringLiteral("1-5/1-5:2.0/ttyUSB7/tty/ttyUSB7"),
        };
        for (const QString& entry : entries)
            makeFolder(tree + QLatin1Char('/') + entry);
        makeFolder(usbDevices());
        for (const QString& entry : entries) {
            const QStringList segments = entry.split(QLatin1Char('/'));
            for (int i = 0; i < segments.size(); ++i) {
                const QString& name = segments[i];
                const QString link = usbDevices() + QLatin1Char('/') + name;
                if (!name.startsWith(QLatin1String("1-")) || name.contains(QLatin1String("port")) ||
                    QFileInfo::exists(link))
                    continue;
                const QString target =
                    tree + QLatin1Char('/') + segments.mid(0, i + 1).join(QLatin1Char('/'));
                QVERIFY(QFile::link(target, link));
            }
        }

        makeFile(dev_.filePath(QStringLiteral("ttyUSB0")));
        makeFile(dev_.filePath(QStringLiteral("ttyUSB1")));
        makeFolder(dev_.filePath(QStringLiteral("serial/by-id")));
        QVERIFY(QFile::link(
            QStringLiteral("../../ttyUSB1"),
            dev_.filePath(QStringLiteral("serial/by-id/usb-FTDI_FT232R_USB_UART_A1-if00-port0"))));
    }

    void ttyOfAUsbDevice_data()
    {
        QTest::addColumn<int>("bus");
        QTest::addColumn<std::vector<int>>("ports");
        QTest::addColumn<QString>("tty");
        QTest::newRow("on a root port") << 1 << std::vector<int>{1} << "ttyUSB0";
        QTest::newRow("serial driver detached") << 1 << std::vector<int>{2} << "";
        QTest::newRow("behind two hubs") << 1 << std::vector<int>{3, 2, 4} << "ttyUSB3";
        QTest::newRow("a hub, not the chip behind it") << 1 << std::vector<int>{3, 2} << "";
        QTest::newRow("a hub whose name begins the chip's") << 1 << std::vector<int>{4} << "";
        QTest::newRow("the chip on that hub") << 1 << std::vector<int>{4, 1} << "ttyUSB5";
        QTest::newRow("second configuration") << 1 << std::vector<int>{5} << "ttyUSB7";
        QTest::newRow("nothing plugged in there") << 1 << std::vector<int>{6} << "";
        QTest::newRow("another bus") << 2 << std::vector<int>{1} << "";
        QTest::newRow("root hub") << 1 << std::vector<int>{} << "";
    }
    void ttyOfAUsbDevice()
    {
        QFETCH(int, bus);
        QFETCH(std::vector<int>, ports);
        QFETCH(QString, tty);
        QCOMPARE(SysfsUsbTty::ttyName(usbDevices(), bus, ports), tty);
    }

    void noSysfsMeansNoTty()
    {
        QCOMPARE(SysfsUsbTty::ttyName(sysfs_.filePath(QStringLiteral("missing")), 1, {1}), QString());
    }

    void rawDmxChoice_data()
    {
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("tty");
        QTest::addColumn<QString>("inUse");
        QTest::addColumn<bool>("chosen");
        const QString usb0 = dev_.filePath(QStringLiteral("ttyUSB0"));
        const QString usb1 = dev_.filePath(QStringLiteral("ttyUSB1"));
        const QString usb1ById =
            dev_.filePath(QStringLiteral("serial/by-id/usb-FTDI_FT232R_USB_UART_A1-if00-port0"));
        const QString usb1Roundabout = dev_.filePath(QStringLiteral("serial/../ttyUSB1"));
        const QString chip = QStringLiteral("FT232R USB UART");
        QTest::newRow("Pro, Pro port closed") << "DMX USB PRO" << usb1 << "" << false;
        QTest::newRow("Pro on another tty than the open one") << "DMX USB PRO" << usb1 << usb0 << false;
        QTest::newRow("Open DMX on ttyUSB0, Pro port closed") << chip << usb0 << "" << true;
        QTest::newRow("Open DMX on ttyUSB0, Pro port another tty") << chip << usb0 << usb1 << true;
        QTest::newRow("Open DMX without a tty") << "OPEN DMX USB"
                                                << "" << usb0 << true;
        QTest::newRow("adapter that is the open Pro port") << chip << usb1 << usb1 << false;
        QTest::newRow("open Pro port named by its link") << chip << usb1 << usb1ById << false;
        QTest::newRow("open Pro port named roundabout") << chip << usb1 << usb1Roundabout << false;
    }
    void rawDmxChoice()
    {
        QFETCH(QString, product);
        QFETCH(QString, tty);
        QFETCH(QString, inUse);
        QFETCH(bool, chosen);
        QCOMPARE(LibFtdiDevice::mayDriveWithRawDmx(product, tty, inUse), chosen);
    }

    void serialPortNamesItsDevice_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("path");
        QTest::newRow("default") << "/dev/ttyUSB%1" << 1 << "/dev/ttyUSB0";
        QTest::newRow("port 3") << "/dev/ttyUSB%1" << 3 << "/dev/ttyUSB2";
        QTest::newRow("bare name, looked up in /dev") << "ttyACM%1" << 2 << "/dev/ttyACM1";
        QTest::newRow("relative path") << "./pty%1" << 1 << "./pty0";
    }
    void serialPortNamesItsDevice()
    {
        QFETCH(QString, pattern);
        QFETCH(int, port);
        QFETCH(QString, path);
        QtSerialPort serial(pattern);
        serial.setPortNumber(port);
        QCOMPARE(serial.devicePath(), path);
    }

    // What the Open DMX USB is told to leave alone: the port the Pro driver holds, while it does.
    void usbProDriverNamesTheSerialDeviceItHolds()
    {
        Console console;
        console.setNumChannels(16);
        console.resetFaderBank();
        OutputDispatch dispatch(console);
        console.setOutputRouting(&dispatch);
        FakeSerialBus bus;
        bus.present = {1, 2, 3};
        FakeSerialPort port(bus);
        FakeSerialPort probe(bus);
        RecordingDeviceOutputView monitor;
        ScriptedDialogs dialogs;
        ManualClock clock;
        UsbProDriver driver(console, port, probe, monitor, dialogs, clock);
        console.deviceType = QStringLiteral("DMXUSBpro");
        console.portNumber = 3;

        QCOMPARE(driver.serialDeviceInUse(), QString());
        driver.initUsbPro();
        QCOMPARE(driver.serialDeviceInUse(), QStringLiteral("/dev/fake3"));
        driver.scanComPorts();
        QCOMPARE(driver.serialDeviceInUse(), QStringLiteral("/dev/fake3"));
        driver.closeUsbPro();
        QCOMPARE(driver.serialDeviceInUse(), QString());

        // A Test keeps the port it tested open.
        console.portNumber = 2;
        driver.testWidget();
        QCOMPARE(driver.serialDeviceInUse(), QStringLiteral("/dev/fake2"));
    }
};

QTEST_GUILESS_MAIN(TestFtdiSelection)
#include "test_ftdiselection.moc"
