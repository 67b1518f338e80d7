// The Show Control dialog's "Web remote" frame: off by default, turned on by the form, the pairing
// code and the page's address as a QR code while other devices are allowed, and Revoke.
#include "engine/Console.h"
#include "platform/web/QtWebRemoteServer.h"
#include "playback/RunConsole.h"
#include "submasters/SubmasterBank.h"
#include "support/FakePlatform.h"
#include "support/RecordingOutput.h"
#include "webremote/PairedTokens.h"
#include "webremote/WebPage.h"
#include "windows/ShowControl.h"
#include "windows/ShowControlDialog.h"
#include "windows/WebRemote.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTcpServer>
#include <QTest>
#include <QWebSocket>

namespace {

// Builds an 8-channel console that sends to a recording output, with the real web remote server on
// a loopback port picked in the body. Members are constructed in declaration order, so fakes,
// console and output exist before run, submasters, control and web take references to them.
struct Rig {
    Rig()
    {
        console.setNumChannels(8);
        console.resetFaderBank();
        console.resetPatch();
        console.setOutputRouting(&output);
        QTcpServer probe;
        // Listening on port 0 makes the system assign a free port, which is read back and kept.
        // The probe server closes when the constructor returns, so the web server can then take
        // that port. If listening fails, port stays 0.
        port = probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
    }
    FakePlatform fakes;
    Console console;
    RecordingOutput output;
    RunConsole run{console, fakes.clock, fakes.dialogs};
    SubmasterBank submasters{console, fakes.dialogs};
    ShowControl control{console, run, submasters, fakes.midi, fakes.osc, fakes.dialogs, fakes.settings, fakes.clock};
    QtWebRemoteServer server{web_page::folder()};
    WebRemote web{console, run, submasters, fakes.settings, fakes.clock, server};
    int port = 0;
};

// Finds a child widget by object name and type. A missing child ends the test at once through
// qFatal, so callers never dereference null.
template <typename T>
T* child(QWidget& parent, const char* name)
{
    T* found = parent.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no %s", name);
    return found;
}

} // namespace

class TestWebRemoteFrame : public QObject {
    Q_OBJECT
private slots:
    void offUntilTurnedOnThenServingWithItsAddress()
    {
        Rig rig;
        // The fake settings are empty here, so starting from them reports nothing and leaves the
        // server stopped.
        QVERIFY(rig.web.startFromSettings().isEmpty());
        QVERIFY(!rig.web.running());
        // Sections::Remote builds only the remote frame; the check below confirms the MIDI frame
        // is absent.
        ShowControlDialog dialog(rig.control, rig.fakes.dialogs, nullptr, &rig.web,
                                 ShowControlDialog::Sections::Remote);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Remote Control"));
        QVERIFY(!dialog.findChild<QWidget*>("fraMidi")); // MIDI has its own menu item
        QVERIFY(!child<QCheckBox>(dialog, "chkWebRemote")->isChecked());
        QCOMPARE(child<QSpinBox>(dialog, "spnWebPort")->value(), 8080);
        QCOMPARE(child<QLabel>(dialog, "lblWebAddress")->text(), QStringLiteral("(not serving)"));

        child<QCheckBox>(dialog, "chkWebRemote")->setChecked(true);
        // The probed free port replaces the 8080 default, so the test does not depend on 8080
        // being free.
        child<QSpinBox>(dialog, "spnWebPort")->setValue(rig.port);
        QTest::mouseClick(child<QPushButton>(dialog, "cmdApply"), Qt::LeftButton);
        // No dialog message after Apply means the server started without error.
        QVERIFY(rig.fakes.dialogs.messages.isEmpty());
        QVERIFY(rig.web.running());
        QCOMPARE(child<QLabel>(dialog, "lblWebAddress")->text(), QStringLiteral("http://127.0.0.1:%1/").arg(rig.port));
        // This computer only: no code to scan, a hint in its place.
        QVERIFY(child<QLabel>(dialog, "picWebQr")->isHidden());
        QVERIFY(!child<QLabel>(dialog, "lblQrHint")->isHidden());
        QVERIFY(child<QLabel>(dialog, "lblQrHint")->text().contains("Allow other devices"));
        QCOMPARE(child<QLabel>(dialog, "lblPairingCode")->text(), QStringLiteral("-"));
        // Apply stores the form's values as strings, with "1" and "0" for the checkboxes.
        QCOMPARE(rig.fakes.settings.values.value("WebRemoteEnabled"), QStringLiteral("1"));
        QCOMPARE(rig.fakes.settings.values.value("WebRemotePort"), QString::number(rig.port));
        QCOMPARE(rig.fakes.settings.values.value("WebRemoteAllowNetwork"), QStringLiteral("0"));

        // Off again: the port is closed.
        child<QCheckBox>(dialog, "chkWebRemote")->setChecked(false);
        QTest::mouseClick(child<QPushButton>(dialog, "cmdApply"), Qt::LeftButton);
        QVERIFY(!rig.web.running());
    }

    void aPairedDeviceIsListedAndRevoked()
    {
        Rig rig;
        // Seeding the settings before the dialog exists checks that the dialog reads an already
        // running, network-allowed server rather than one it started itself.
        rig.fakes.settings.values["WebRemoteEnabled"] = "1";
        rig.fakes.settings.values["WebRemotePort"] = QString::number(rig.port);
        rig.fakes.settings.values["WebRemoteAllowNetwork"] = "1";
        QVERIFY(rig.web.startFromSettings().isEmpty());
        ShowControlDialog dialog(rig.control, rig.fakes.dialogs, nullptr, &rig.web,
                                 ShowControlDialog::Sections::Remote);
        // Other devices allowed: the code to scan holds this computer's address on its network,
        // never loopback; with no network, a hint says so.
        const QString url = child<QLabel>(dialog, "lblWebAddress")->text();
        const bool reachable = !url.startsWith("http://127.");
        QCOMPARE(child<QLabel>(dialog, "picWebQr")->isHidden(), !reachable);
        QCOMPARE(child<QLabel>(dialog, "lblQrHint")->isHidden(), reachable);
        QString code = child<QLabel>(dialog, "lblPairingCode")->text();
        QVERIFY(QRegularExpression("^[0-9]{6}$").match(code).hasMatch());
        QVERIFY(child<QListWidget>(dialog, "lstPairedDevices")->count() == 0);

        QWebSocket device;
        QStringList received;
        connect(&device, &QWebSocket::textMessageReceived, [&](const QString& m) { received << m; });
        // The device connects over loopback to the "/ws" path on the same port that serves the
        // page.
        device.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(rig.port)));
        QTRY_COMPARE(device.state(), QAbstractSocket::ConnectedState);
        // A wrong code shows where it came from; the desk's New code takes the place of the old.
        QLabel* wrong = child<QLabel>(dialog, "lblWrongCodes");
        QVERIFY(wrong->isHidden());
        // Sends a code that surely differs from the real one: if the desk's code is "000000" the
        // device sends "000001", otherwise "000000".
        device.sendTextMessage(QStringLiteral("{\"type\":\"pair\",\"code\":\"%1\"}").arg(code == "000000" ? "000001" : "000000"));
        // The label text is compared whole, once the server has handled the wrong attempt.
        QTRY_COMPARE(wrong->text(), QStringLiteral("1 wrong code: 127.0.0.1 1"));
        QVERIFY(!wrong->isHidden());
        QTest::mouseClick(child<QPushButton>(dialog, "cmdNewCode"), Qt::LeftButton);
        QVERIFY(child<QLabel>(dialog, "lblPairingCode")->text() != code);
        // New code made the earlier code stale, so the current one is read again before pairing.
        code = child<QLabel>(dialog, "lblPairingCode")->text();
        received.clear();
        device.sendTextMessage(QStringLiteral("{\"type\":\"pair\",\"code\":\"%1\"}").arg(code));
        // A correct pair draws at least two text messages back to the device.
        QTRY_VERIFY(received.size() >= 2);
        // The dialog follows: a new code, the device in the list.
        QTRY_VERIFY(child<QLabel>(dialog, "lblPairingCode")->text() != code);
        QListWidget* list = child<QListWidget>(dialog, "lstPairedDevices");
        QCOMPARE(list->count(), 1);
        QVERIFY(list->item(0)->text().startsWith("127.0.0.1"));

        list->setCurrentRow(0);
        QTest::mouseClick(child<QPushButton>(dialog, "cmdRevoke"), Qt::LeftButton);
        QCOMPARE(list->count(), 0);
        // Revoke removes the list entry, empties the stored tokens under PairedTokens::kKey and
        // drops the device's socket.
        QVERIFY(rig.fakes.settings.values.value(PairedTokens::kKey).isEmpty());
        QTRY_COMPARE(device.state(), QAbstractSocket::UnconnectedState);
        // Setting LW_DIALOG_GRAB to a file path saves a picture of the dialog there.
        if (!qEnvironmentVariableIsEmpty("LW_DIALOG_GRAB"))
            dialog.grab().save(qEnvironmentVariable("LW_DIALOG_GRAB"));
    }
};

// The moc include is needed because the Q_OBJECT test class is declared in this .cpp file.
QTEST_MAIN(TestWebRemoteFrame)
#include "test_webremoteframe.moc"
