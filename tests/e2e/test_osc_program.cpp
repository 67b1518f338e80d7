#include "ConsoleProgram.h"
#include "engine/Console.h"
#include "platform/devices/LibloOscServer.h"
#include "platform/devices/OscDatagram.h"
#include "support/DemoShowOnUsbPro.h"
#include "support/UsbProFrames.h"
#include "windows/WindowNames.h"
#include "windows/WindowSet.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QProcess>
#include <QTest>
#include <QUdpSocket>
#include <map>

using namespace usbpro_frames;

namespace {

// A UDP port nobody holds now.
std::uint16_t freePort()
{
    QUdpSocket probe;
    return probe.bind(QHostAddress::LocalHost, 0) ? probe.localPort() : 0;
}

bool oscsend(std::uint16_t port, const QStringList& message)
{
    return QProcess::execute("oscsend", QStringList{"localhost", QString::number(port)} + message) == 0;
}

// A tablet's side of the feedback: the last value it was sent on each address.
struct FeedbackClient {
    FeedbackClient() { socket.bind(QHostAddress::LocalHost, 0); }
    void send(const OscMessage& message, std::uint16_t port)
    {
        socket.writeDatagram(osc_datagram::encode(message), QHostAddress::LocalHost, port);
    }
    // Reads what has arrived; true when `path` last showed `value`.
    bool shows(const QString& path, const OscArgument& value)
    {
        while (socket.hasPendingDatagrams())
            if (const auto messages = osc_datagram::decode(socket.receiveDatagram().data()))
                for (const OscMessage& m : *messages)
                    if (m.arguments.size() == 1)
                        last[m.path] = m.arguments.front();
        const auto it = last.find(path);
        return it != last.end() && it->second == value;
    }
    QUdpSocket socket;
    std::map<QString, OscArgument> last;
};

} // namespace

// The whole console in this process with OSC turned on in its settings: the real OSC server on
// loopback, fake dialogs, settings and clock, a DMX USB Pro on a pseudo-terminal. Messages sent
// with oscsend put their levels on the wire and start a Go; a tablet that asked for the state
// sees it follow.
class TestOscProgram : public QObject {
    Q_OBJECT
private slots:
    void oscDrivesTheWire()
    {
        DemoShowOnUsbPro rig;
        QVERIFY(rig.ready());
        FakePlatform& fakes = rig.fakes;
        const PtyWidget& widget = rig.widget;
        const QString& show = rig.show;
        const std::uint16_t port = freePort();
        QVERIFY(port != 0);
        fakes.settings.values[QStringLiteral("OscEnabled")] = QStringLiteral("1");
        fakes.settings.values[QStringLiteral("OscPort")] = QString::number(port);
        fakes.clock.now = 1'000'000;
        LibloOscServer osc;
        ConsoleProgram program(fakes.platform(osc));
        program.start();
        QTRY_VERIFY(program.windows().window(window_names::kRunConsole));
        Console& console = program.console();
        QVERIFY(osc.running());
        QCOMPARE(osc.boundPort(), port);
        QVERIFY(fakes.dialogs.messages.isEmpty());

        const auto frameBecomes = [&](const QByteArray& frame) {
            return QTest::qWaitFor([&] { return lastFrame(widget.received()) == frame; }, 5000);
        };
        QVERIFY(frameBecomes(mixedFrame(show, 0)));

        FeedbackClient tablet;
        tablet.send({"/lanternworks/feedback", {}, {}, 0}, port);
        QTRY_VERIFY(tablet.shows("/lanternworks/cue/b", OscArgument::ofString("2")));
        QVERIFY(tablet.shows("/lanternworks/cue/a", OscArgument::ofString("1")));

        // Channel 3 of the live scene (Scene A) at 50 %.
        QVERIFY(oscsend(port, {"/lanternworks/chan/3", "i", "50"}));
        const QByteArray channel3At50 =
            frameOf(mixedSlotsOfShow(show, 0, [](Console& c) { c.setFaderPosition(2, 100 - 50); }));
        QVERIFY(channel3At50 != mixedFrame(show, 0));
        QVERIFY(frameBecomes(channel3At50));
        QTRY_VERIFY(tablet.shows("/lanternworks/chan/3", OscArgument::ofFloat(0.5)));
        QVERIFY(tablet.shows("/lanternworks/scene/a/3", OscArgument::ofFloat(0.5)));

        // Go: the crossfade to cue 2 follows the clock, and its end is on the wire.
        QVERIFY(oscsend(port, {"/lanternworks/go"}));
        QTRY_COMPARE(console.fadeState, 1);
        QTRY_VERIFY(tablet.shows("/lanternworks/fading", OscArgument::ofInt(1)));
        fakes.clock.now += 5000;
        QVERIFY(frameBecomes(mixedFrame(show, 255)));
        QTRY_COMPARE(console.fadeState, 0);
        QTRY_VERIFY(tablet.shows("/lanternworks/cue/a", OscArgument::ofString("3")));
        QVERIFY(tablet.shows("/lanternworks/xfade", OscArgument::ofFloat(1.0)));

        // What the console cannot use changes nothing on the wire.
        QVERIFY(oscsend(port, {"/lanternworks/chan/3", "s", "full"}));
        QVERIFY(oscsend(port, {"/lanternworks/nothing"}));
        QTest::qWait(100);
        QCOMPARE(lastFrame(widget.received()), mixedFrame(show, 255));

        program.windows().closeFadersWindow();
        program.finish();
        QVERIFY(!osc.running());
    }
};

QTEST_MAIN(TestOscProgram)
#include "test_osc_program.moc"
