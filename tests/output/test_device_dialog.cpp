/*
 * Exercises DeviceDialogLogic, which drives the dialog for choosing the output device, and
 * DeviceDialog, the window over it. A Rig wires a Console to an OutputDispatch with a UsbProDriver
 * registered as "DMXUSBpro" on fake serial ports sharing one FakeSerialBus, plus a RecordingArtNet
 * that records the ArtNet settings each time they are applied. The tests follow the dialog's life:
 * on a first showing aboutToShow stops the output tick and closes the Pro before scanning; the
 * choose calls, Test and the setters change what is selected; OK commits the choice to the Console
 * and restarts output, while Cancel or closing the window brings back the device in force and
 * makes the next showing a fresh creation.
 */
#include "engine/Console.h"
#include "output/ArtNetControl.h"
#include "output/DeviceDialog.h"
#include "output/DeviceDialogLogic.h"
#include "output/OutputDispatch.h"
#include "output/UsbProDriver.h"
#include "support/FakeSerialPort.h"
#include "support/ManualClock.h"
#include "support/RecordingDeviceOutputView.h"
#include "support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// A canned answer that a present port gives to serial requests; the tests compare only how it is
// shown, in hex on the info line and as the serial number in the result.
const QByteArray kSerialReply = QByteArray::fromHex("7E0A040056341200E7");
const QByteArray kStartPacket = QByteArray::fromHex("7E06010000E7");

struct RecordingArtNet : ArtNetControl {
    explicit RecordingArtNet(Console& c) : console(c) {}
    void applyArtNetChoice() override { seen << QStringLiteral("%1 %2").arg(console.artnetEnabled).arg(console.artnetHost); }
    Console& console;
    QStringList seen;
};

struct Rig {
    Console console;
    FakeSerialBus bus;
    // Two fake ports on one bus; the bus decides which port numbers exist (present) and records
    // opens and writes per port.
    FakeSerialPort port{bus};
    FakeSerialPort probe{bus};
    RecordingDeviceOutputView monitor;
    ScriptedDialogs dialogs;
    ManualClock clock;
    // Declaration order matters: dispatch, driver and artnet are built before logic, which is
    // handed them.
    OutputDispatch dispatch{console};
    UsbProDriver driver{console, port, probe, monitor, dialogs, clock};
    RecordingArtNet artnet{console};
    DeviceDialogLogic logic{console, dispatch, driver, dialogs, &artnet};

    Rig()
    {
        // The start-up steps before output: channel count, fader bank, then routing levels to
        // dispatch.
        console.setNumChannels(8);
        console.resetFaderBank();
        console.setOutputRouting(&dispatch);
        dispatch.registerDriver(QStringLiteral("DMXUSBpro"), &driver);
        // The tick runs as after start-up, so tests can see aboutToShow stop it and OK or Cancel
        // start it again.
        dispatch.startOutputTick();
    }
    // The console running on the DMX USB Pro, as after start-up.
    void runOnPro(int number)
    {
        // deviceType and portNumber are set first, since openOutputDevice opens the device the
        // console names.
        console.deviceType = QStringLiteral("DMXUSBpro");
        console.portNumber = number;
        dispatch.openOutputDevice();
    }
};

} // namespace

class TestDeviceDialog : public QObject {
    Q_OBJECT
private slots:
    void creationWithTheProStopsOutputAndScans()
    {
        Rig rig;
        rig.bus.present = {3, 4};
        rig.runOnPro(3);
        // Port 3 is present, so runOnPro opened the Pro.
        QVERIFY(rig.driver.usbProOpened());

        // A first showing is a creation: the tick stops and the Pro is closed, then the present
        // ports are scanned.
        rig.logic.aboutToShow();
        QVERIFY(!rig.dispatch.outputTickRunning());
        QVERIFY(!rig.driver.usbProOpened());
        QCOMPARE(rig.logic.infoText(), QStringLiteral("Current Device: DMXUSBpro on port: 3"));
        // The port number is shown with a leading space, " 3".
        QCOMPARE(rig.logic.commPortText(), QStringLiteral(" 3"));
        QVERIFY(rig.logic.usbProSelected());
        // Each present port is listed, and the port number of each entry is kept alongside its
        // text.
        QCOMPARE(rig.logic.deviceListTexts(), (QStringList{"Com: 3", "Com: 4"}));
        QCOMPARE(rig.logic.deviceListPorts(), (QList<int>{3, 4}));
        QCOMPARE(rig.logic.resultText(), QStringLiteral("Test Result"));

        // A widget that answers puts its reply in hex on the info line.
        Rig answering;
        answering.bus.present = {3};
        answering.bus.answerSerialRequests(3, kSerialReply);
        answering.runOnPro(3);
        answering.logic.aboutToShow();
        // Each reply byte in hex without padding, each followed by a space.
        QCOMPARE(answering.logic.infoText(), QStringLiteral("7E A 4 0 56 34 12 0 E7 "));
        QCOMPARE(answering.logic.resultText(), QStringLiteral("serial number:  00123456"));
        // An answering port is listed as a Pro Widget with its serial number instead of the plain
        // "Com: 3".
        QCOMPARE(answering.logic.deviceListTexts(), QStringList{"Pro Widget - Com:  3 : 00123456"});
    }

    void creationWithTheOpenDmxUsbDoesNotScan()
    {
        Rig rig;
        rig.bus.present = {1};
        rig.console.artnetEnabled = true;
        rig.console.artnetHost = QStringLiteral("10.0.0.9");
        // With the Open DMX USB as device, creation does not scan: bus.opens stays 0.
        rig.logic.aboutToShow();
        QCOMPARE(rig.logic.infoText(), QStringLiteral("Current Device: OpenDMXUSB"));
        QCOMPARE(rig.logic.commPortText(), QStringLiteral(" 1"));
        QVERIFY(!rig.logic.usbProSelected());
        QVERIFY(rig.logic.deviceListTexts().isEmpty());
        QCOMPARE(rig.bus.opens, 0);
        QVERIFY(rig.logic.artNetChecked());
        QCOMPARE(rig.logic.artNetHostText(), QStringLiteral("10.0.0.9"));

        // Choosing the Pro scans; a repeated choice scans again and appends without clearing the
        // list.
        rig.logic.chooseUsbPro();
        QCOMPARE(rig.logic.deviceListTexts(), QStringList{"Com: 1"});
        rig.logic.chooseUsbPro(); // each scan appends
        QCOMPARE(rig.logic.deviceListTexts(), (QStringList{"Com: 1", "Com: 1"}));
    }

    void test_data()
    {
        // Rows show the rule for a typed port: 2.7, 3, 4 and 255.9 are taken as their whole-number
        // part and left as typed, while 0, 300, -3 and abc keep port 5 and reset the field to "
        // 5". A port that cannot be opened gives a message naming it; an answering widget gives "
        // 10", a silent one "Nothing Recieved".
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("answers");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("shownText");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("message");
        // The console starts on port 5, which does not exist; ports 2, 3 and 255 do.
        QTest::newRow("2.7 rounds down") << "2.7" << false << 2 << "2.7" << "Nothing Recieved" << "";
        QTest::newRow("widget answers") << " 3" << true << 3 << " 3" << " 10" << "";
        QTest::newRow("255.9") << "255.9" << false << 255 << "255.9" << "Nothing Recieved" << "";
        const QString failed5 = QStringLiteral("Failed to open USB DMX Pro on comm port:  5");
        QTest::newRow("0 keeps the port") << "0" << false << 5 << " 5" << "Test Result" << failed5;
        QTest::newRow("300 keeps the port") << "300" << false << 5 << " 5" << "Test Result" << failed5;
        QTest::newRow("abc keeps the port") << "abc" << false << 5 << " 5" << "Test Result" << failed5;
        QTest::newRow("-3 keeps the port") << "-3" << false << 5 << " 5" << "Test Result" << failed5;
        QTest::newRow("4 does not open") << "4" << false << 4 << "4" << "Test Result"
                                         << "Failed to open USB DMX Pro on comm port:  4";
    }
    void test()
    {
        QFETCH(QString, text);
        QFETCH(bool, answers);
        QFETCH(int, port);
        QFETCH(QString, shownText);
        QFETCH(QString, result);
        QFETCH(QString, message);

        Rig rig;
        rig.console.portNumber = 5;
        rig.bus.present = {2, 3, 255};
        if (answers)
            rig.bus.answerSerialRequests(3, kSerialReply);
        // Scan first, then clear the messages, so only Test's message is compared.
        rig.logic.aboutToShow();
        rig.logic.chooseUsbPro();
        rig.dialogs.messages.clear();
        rig.logic.setCommPortText(text);
        rig.logic.test();
        QCOMPARE(rig.console.portNumber, port);
        QCOMPARE(rig.logic.commPortText(), shownText);
        QCOMPARE(rig.logic.resultText(), result);
        QCOMPARE(rig.dialogs.messages, message.isEmpty() ? QStringList() : QStringList{message});
        // A port Test could open stays open afterwards; a failed one is left closed.
        QCOMPARE(rig.port.isOpen(), message.isEmpty()); // Test leaves the port open
        QCOMPARE(rig.console.deviceType, QStringLiteral("OpenDMXUSB")); // only OK chooses the device
    }

    void okTwiceWithThePro()
    {
        Rig rig;
        rig.bus.present = {3};
        rig.logic.aboutToShow();
        rig.logic.chooseUsbPro();
        rig.logic.setCommPortText(QStringLiteral("3"));
        rig.logic.ok();
        QCOMPARE(rig.console.deviceType, QStringLiteral("DMXUSBpro"));
        QCOMPARE(rig.console.portNumber, 3);
        QVERIFY(rig.dispatch.outputTickRunning());
        QVERIFY(rig.driver.sending());
        // The Pro's writes end with kStartPacket followed by one frame of 512 zero levels.
        QVERIFY(rig.bus.written[3].endsWith(kStartPacket + QByteArray::fromHex("7E06010200") + QByteArray(512, '\0') +
                                            QByteArray::fromHex("E7")));
        QCOMPARE(rig.artnet.seen, QStringList{"0 2.255.255.255"});

        // Shown again after OK: no creation steps, device and tick untouched.
        rig.bus.written[3].clear();
        // Snapshot so the second OK can be shown to open nothing, while it still writes the start
        // packet and applies ArtNet again.
        const int opens = rig.bus.opens;
        rig.logic.aboutToShow();
        QVERIFY(rig.dispatch.outputTickRunning());
        QVERIFY(rig.driver.sending());
        rig.logic.ok();
        QCOMPARE(rig.bus.opens, opens);
        QVERIFY(rig.bus.written[3].startsWith(kStartPacket));
        QCOMPARE(rig.artnet.seen.size(), 2);
    }

    // A dialog shown again after OK keeps the device open; an OK that then chooses the other
    // device lets the Pro's port go, so that the port is free and no frame reaches it any more.
    void okSwitchingAwayFromTheProClosesIt()
    {
        Rig rig;
        rig.bus.present = {3};
        rig.logic.aboutToShow();
        rig.logic.chooseUsbPro();
        rig.logic.setCommPortText(QStringLiteral("3"));
        rig.logic.ok();
        QVERIFY(rig.driver.usbProOpened());

        // A showing after OK is no creation, so the Pro stays open until this OK picks the Open
        // DMX USB.
        rig.logic.aboutToShow();
        rig.logic.chooseOpenDmxUsb();
        rig.logic.ok();
        QCOMPARE(rig.console.deviceType, QStringLiteral("OpenDMXUSB"));
        QVERIFY(!rig.driver.usbProOpened());
        QVERIFY(!rig.port.isOpen());
    }

    // Test leaves its port open; choosing the Open DMX USB lets it go, so the Open DMX USB (which
    // the serial driver also names) is never found taken by our own Test.
    void okWithTheOpenDmxUsbReleasesThePortTestLeftOpen()
    {
        Rig rig;
        rig.bus.present = {1};
        rig.logic.aboutToShow();
        rig.logic.chooseUsbPro();
        rig.logic.setCommPortText(QStringLiteral("1"));
        // Test on port 1 leaves it open, so serialDeviceInUse names it.
        rig.logic.test();
        QVERIFY(rig.port.isOpen());
        QVERIFY(!rig.driver.serialDeviceInUse().isEmpty());
        rig.logic.chooseOpenDmxUsb();
        // OK with the Open DMX USB closes the port Test left open and clears serialDeviceInUse.
        rig.logic.ok();
        QVERIFY(!rig.port.isOpen());
        QVERIFY(rig.driver.serialDeviceInUse().isEmpty());
    }

    void okWithTheOpenDmxUsbAndArtNet()
    {
        Rig rig;
        rig.console.deviceType = QStringLiteral("DMXUSBpro");
        rig.logic.aboutToShow();
        rig.logic.chooseOpenDmxUsb();
        rig.logic.setCommPortText(QStringLiteral("9")); // read only for the Pro
        rig.logic.setArtNetChecked(true);
        // The host text is trimmed on OK.
        rig.logic.setArtNetHostText(QStringLiteral(" 10.0.0.5 "));
        rig.logic.ok();
        QCOMPARE(rig.console.deviceType, QStringLiteral("OpenDMXUSB"));
        // The port field is ignored for the Open DMX USB: portNumber is 1, not 9.
        QCOMPARE(rig.console.portNumber, 1);
        QVERIFY(rig.console.artnetEnabled);
        QCOMPARE(rig.console.artnetHost, QStringLiteral("10.0.0.5"));
        QCOMPARE(rig.artnet.seen, QStringList{"1 10.0.0.5"});
    }

    void closingTheWindowMeansCreationAgain()
    {
        Rig rig;
        rig.bus.present = {1};
        rig.logic.aboutToShow();
        rig.logic.chooseUsbPro();
        // Cancel restarts the tick and drops the creation state, so the next showing is a creation
        // again: the tick stops and the selection and list are rebuilt from the console, which
        // still names the Open DMX USB.
        rig.logic.cancel();
        QVERIFY(rig.dispatch.outputTickRunning());
        rig.logic.aboutToShow();
        QVERIFY(!rig.dispatch.outputTickRunning());
        QVERIFY(!rig.logic.usbProSelected());
        QVERIFY(rig.logic.deviceListTexts().isEmpty());
    }

    // Test tests the device that is selected, and only that one: no serial port is touched
    // unless the Pro is selected.
    void testTheSelectedDevice_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("result");
        // The result line per choice; only the Pro opens a serial port, which the bus.opens
        // comparison checks.
        QTest::newRow("none") << "none" << "No device: the output monitor shows the levels";
        QTest::newRow("Open DMX USB") << "opendmx" << "Failed to open Enttec Open DMX USB device!";
        QTest::newRow("Pro") << "pro" << "Nothing Recieved";
    }
    void testTheSelectedDevice()
    {
        QFETCH(QString, device);
        QFETCH(QString, result);
        Rig rig;
        rig.bus.present = {1};
        // The Open DMX USB check is injected so no real device is needed; its text becomes the
        // result.
        rig.logic.setOpenDmxTest([] { return QStringLiteral("Failed to open Enttec Open DMX USB device!"); });
        rig.logic.aboutToShow();
        if (device == QLatin1String("none"))
            rig.logic.chooseNone();
        else if (device == QLatin1String("pro"))
            rig.logic.chooseUsbPro();
        else
            rig.logic.chooseOpenDmxUsb();
        const int opens = rig.bus.opens;
        rig.logic.test();
        QCOMPARE(rig.logic.resultText(), result);
        QCOMPARE(rig.bus.opens > opens, device == QLatin1String("pro"));
        QVERIFY(rig.dialogs.messages.isEmpty());
    }

    // None is a device choice of its own, kept as "None"; a device type that names no device
    // shows as None.
    void noneIsChosenAndShown()
    {
        Rig rig;
        rig.bus.present = {1};
        // After runOnPro, sendUsbPro leaves the Pro's last frame on the monitor line, checked by
        // its start.
        rig.runOnPro(1);
        rig.driver.sendUsbPro();
        QVERIFY(rig.monitor.line.startsWith(QStringLiteral(" 513:7E 6 1 2 0 ")));
        rig.logic.aboutToShow();
        QVERIFY(!rig.logic.noneSelected());
        rig.logic.chooseNone();
        rig.logic.ok();
        // chooseNone and OK store "None" and close the Pro's port.
        QCOMPARE(rig.console.deviceType, QStringLiteral("None"));
        QVERIFY(!rig.port.isOpen());
        // The monitor no longer shows what the Pro sent last: nothing goes to a device now.
        rig.console.updateLevels();
        QCOMPARE(rig.monitor.line, QString());
        QVERIFY(rig.dispatch.outputTickRunning());

        rig.logic.cancel();
        // A device type the logic does not recognise selects None on the next creation.
        rig.console.deviceType = QStringLiteral("edited by hand");
        rig.logic.aboutToShow();
        QVERIFY(rig.logic.noneSelected());
        QVERIFY(!rig.logic.usbProSelected());
    }

    // Cancel leaves the device in force running as it was: the Pro on its own port, though Test
    // tried another one; the tick runs again.
    void cancelKeepsTheDeviceInForce()
    {
        Rig rig;
        rig.bus.present = {2, 3};
        rig.runOnPro(3);
        rig.logic.aboutToShow();
        QVERIFY(!rig.dispatch.outputTickRunning());
        // Test on port 2 sets the console's portNumber to 2 at once, so Cancel has to bring back
        // 3.
        rig.logic.setCommPortText(QStringLiteral("2"));
        rig.logic.test();
        QCOMPARE(rig.console.portNumber, 2);
        rig.logic.chooseOpenDmxUsb();
        // Cleared so the start packet checked below comes from the reopening on Cancel.
        rig.bus.written[3].clear();
        rig.logic.cancel();
        QCOMPARE(rig.console.deviceType, QStringLiteral("DMXUSBpro"));
        QCOMPARE(rig.console.portNumber, 3);
        QVERIFY(rig.dispatch.outputTickRunning());
        QVERIFY(rig.driver.sending());
        QCOMPARE(rig.port.portNumber(), 3);
        QVERIFY(rig.bus.written[3].startsWith(kStartPacket));
        // created is false after Cancel: the next showing is a creation.
        QVERIFY(!rig.logic.created());

        // Shown again after an OK, Cancel has nothing to reopen: the device ran all along.
        rig.logic.aboutToShow();
        // Show and OK, then show again: a showing after OK is no creation, so Cancel reopens
        // nothing and opens is unchanged.
        rig.logic.ok();
        const int opens = rig.bus.opens;
        rig.logic.aboutToShow();
        rig.logic.cancel();
        QCOMPARE(rig.bus.opens, opens);
        QVERIFY(rig.driver.sending());
    }

    void windowShowsAndForwards()
    {
        Rig rig;
        rig.bus.present = {2};
        // The window is driven through its widgets, found by object name; clicks and key presses
        // reach rig.logic and show up on the Console.
        DeviceDialog window(rig.logic);
        window.showDialog();
        QCOMPARE(window.objectName(), QStringLiteral("frmDevice"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Choose DMX interface device"));
        for (const char* name : {"lblinfo", "Label1", "lblResult", "lblArtNetHost"})
            QVERIFY2(window.findChild<QLabel*>(QLatin1String(name)), name);
        QVERIFY(window.findChild<QGroupBox*>(QStringLiteral("Frame1")));
        QCOMPARE(window.findChild<QCheckBox*>(QStringLiteral("chkArtNet"))->text(), QStringLiteral("Enable ArtNet"));
        QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("txtArtNetHost"))->text(),
                 QStringLiteral("2.255.255.255"));
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("lblinfo"))->text(),
                 QStringLiteral("Current Device: OpenDMXUSB"));

        auto* pro = window.findChild<QRadioButton*>(QStringLiteral("optDMXUSBpro"));
        QVERIFY(window.findChild<QRadioButton*>(QStringLiteral("optOpenDMXUSB"))->isChecked());
        QTest::mouseClick(pro, Qt::LeftButton);
        auto* list = window.findChild<QListWidget*>(QStringLiteral("devList"));
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->text(), QStringLiteral("Com: 2"));
        // Each list item keeps its port number under Qt::UserRole.
        QCOMPARE(list->item(0)->data(Qt::UserRole).toInt(), 2);

        auto* portText = window.findChild<QLineEdit*>(QStringLiteral("txtCommPort"));
        portText->clear();
        // Typing into the field, rather than setCommPortText, checks that the window hands the
        // field's text to the logic on Test.
        QTest::keyClicks(portText, QStringLiteral("2"));
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdTest")), Qt::LeftButton);
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("lblResult"))->text(), QStringLiteral("Nothing Recieved"));

        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
        QVERIFY(window.isHidden());
        QCOMPARE(rig.console.deviceType, QStringLiteral("DMXUSBpro"));
        QCOMPARE(rig.console.portNumber, 2);

        // After OK the list and the Pro selection are left as they were.
        window.showDialog(); // after OK: as it was
        QCOMPARE(list->count(), 1);
        QVERIFY(pro->isChecked());
        window.close(); // the close control: created again at the next showing
        window.showDialog();
        // One entry, not two: creation rebuilds the list instead of appending to it.
        QCOMPARE(list->count(), 1); // the creation scan found port 2 again
        // Creation also resets the result line.
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("lblResult"))->text(), QStringLiteral("Test Result"));

        // None, and Cancel, which leaves the Pro running.
        auto* none = window.findChild<QRadioButton*>(QStringLiteral("optNone"));
        QCOMPARE(none->text(), QStringLiteral("None (output monitor only)"));
        QTest::mouseClick(none, Qt::LeftButton);
        QVERIFY(rig.logic.noneSelected());
        QVERIFY(!pro->isChecked());
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
        QVERIFY(window.isHidden());
        QCOMPARE(rig.console.deviceType, QStringLiteral("DMXUSBpro"));
        QVERIFY(rig.driver.sending());
    }

    // The dialog fits a 1366 x 768 screen with room for its title bar.
    void fitsASmallScreen()
    {
        Rig rig;
        DeviceDialog window(rig.logic);
        window.showDialog();
        // frameGeometry includes the window frame; 700 keeps the dialog below the screen's 768.
        QVERIFY2(window.frameGeometry().height() <= 700, qPrintable(QString::number(window.frameGeometry().height())));
        QVERIFY(window.frameGeometry().width() <= 1366);
    }
};

// QTEST_MAIN, since the window tests need an application that can show widgets.
QTEST_MAIN(TestDeviceDialog)
#include "test_device_dialog.moc"
