#include "ConsoleProgram.h"
#include "engine/Console.h"
#include "engine/ConsoleLifecycle.h"
#include "engine/ConsoleWindows.h"
#include "engine/StartupSettings.h"
#include "output/ArtNetOutput.h"
#include "output/FrameSinkList.h"
#include "output/OutputDispatch.h"
#include "output/SacnOutput.h"
#include "output/SacnPacket.h"
#include "platform/devices/QtUdpSocket.h"
#include "support/DemoShowOnUsbPro.h"
#include "support/NoWindows.h"
#include "support/UsbProFrames.h"
#include "windows/FadersWindow.h"
#include "windows/WindowSet.h"

#include <QAction>
#include <QNetworkDatagram>
#include <QTest>
#include <QUdpSocket>

using namespace usbpro_frames;

namespace {

const QByteArray kZeros(512, '\0');

// A socket in the test standing for a node on the network, on loopback.
struct Node {
    QUdpSocket socket;
    Node() { socket.bind(QHostAddress::LocalHost, 0); }
    quint16 port() const { return socket.localPort(); }
    // Every datagram that arrives within `ms`.
    QList<QByteArray> take(int ms = 300)
    {
        QList<QByteArray> got;
        QTest::qWait(ms);
        while (socket.hasPendingDatagrams())
            got << socket.receiveDatagram().data();
        return got;
    }
};

} // namespace

// Exit, as the operator and the devices see it.
class TestExitProgram : public QObject {
    Q_OBJECT
private slots:
    // With unsaved changes Exit first asks; while the question is open the light stays as it is,
    // Cancel changes nothing on the wire, and once Exit is confirmed the blackout frame is the last
    // one the DMX USB Pro gets.
    void exitAtTheDmxPort()
    {
        DemoShowOnUsbPro rig;
        QVERIFY(rig.ready());
        ConsoleProgram program(rig.fakes.platform());
        program.start();
        QTRY_VERIFY(program.windows().fadersWindow() && program.windows().fadersWindow()->isVisible());
        Console& console = program.console();
        const QByteArray lit = mixedFrame(rig.show, 0);
        QVERIFY(lit != frameOf(kZeros));
        QTRY_COMPARE(lastFrame(rig.widget.received()), lit);
        console.setChannelLabel(1, "Edited");
        console.showChanged = true;

        // The question stays open for a while, as it does for an operator; ticks go on meanwhile.
        QList<QByteArray> whileAsked;
        rig.fakes.dialogs.whenAsked = [&](const QString&) {
            const qsizetype from = rig.widget.received().size();
            QTest::qWait(300);
            whileAsked = framesIn(rig.widget.received().sliced(from));
        };
        rig.fakes.dialogs.yesNoCancelAnswers = {DialogService::Answer::Cancel};
        const qsizetype beforeExit = rig.widget.received().size();
        program.windows().fadersWindow()->findChild<QAction*>("mnuExit")->trigger();
        QVERIFY(whileAsked.size() >= 3); // the output ticks ran while the question was open
        for (const QByteArray& frame : whileAsked)
            QCOMPARE(frame, lit.sliced(kFrameHeader.size(), 512));
        QTest::qWait(200);
        for (const QByteArray& frame : framesIn(rig.widget.received().sliced(beforeExit)))
            QCOMPARE(frame, lit.sliced(kFrameHeader.size(), 512));
        QVERIFY(program.windows().fadersWindow());
        QVERIFY(!console.blackout);

        // Now confirmed (No: leave the changes): dark, and that is the last frame.
        rig.fakes.dialogs.whenAsked = {};
        rig.fakes.dialogs.yesNoCancelAnswers = {DialogService::Answer::No};
        const qsizetype confirmed = rig.widget.received().size();
        program.windows().fadersWindow()->findChild<QAction*>("mnuExit")->trigger();
        QTRY_VERIFY(!program.windows().fadersWindow());
        // The last frame may still be on its way through the pseudo-terminal on a busy machine.
        QTRY_VERIFY(!framesIn(rig.widget.received().sliced(confirmed)).isEmpty());
        QTest::qWait(100);
        const QList<QByteArray> after = framesIn(rig.widget.received().sliced(confirmed));
        QCOMPARE(after.last(), kZeros);
        QCOMPARE(rig.fakes.dialogs.questions, (QStringList{"Save changes first?", "Save changes first?"}));
        program.finish();
    }

    // Exit's blackout reaches the network outputs too: Art-Net and sACN nodes on loopback get the
    // zero frame before the outputs stop, and sACN then ends its stream with three terminated
    // packets of it.
    void exitBlackoutReachesTheNetworkOutputs()
    {
        FakePlatform fakes;
        Node artnetNode, sacnNode;
        Console console;
        OutputDispatch output(console);
        QtUdpSocket artSocket, sacnSocket;
        QUdpSocket probe;
        probe.bind(QHostAddress::LocalHost, 0);
        const quint16 artLocal = probe.localPort();
        probe.close();
        ArtNetOutput artnet(console, artSocket, fakes.dialogs, fakes.clock,
                            ArtNetEndpoint{QStringLiteral("127.0.0.1"), artLocal, artnetNode.port()});
        SacnOutput sacn(sacnSocket, fakes.dialogs, fakes.clock, fakes.settings, QStringLiteral("test"),
                        sacnNode.port());
        FrameSinkList network;
        network.add(&artnet);
        network.add(&sacn);
        output.setTickSink(&network);
        console.setOutputRouting(&output);
        NoWindows windows;
        ConsoleLifecycle lifecycle(console, fakes.platform(), output, windows);
        windows.lifecycle = &lifecycle;
        fakes.settings.values["DeviceType"] = "None";
        fakes.settings.values["ArtNetEnabled"] = "1";
        fakes.settings.values["ArtNetHost"] = "127.0.0.1";
        lifecycle.setArtNetChoiceHook([&] { artnet.applyArtNetChoice(); });
        lifecycle.startConsole();
        QVERIFY(artnet.running());
        SacnChoice choice;
        choice.enabled = true;
        choice.host = QStringLiteral("127.0.0.1");
        QVERIFY(sacn.applySacnChoice(choice));
        console.moveFader(0, 0); // channel 1 full in Scene A
        output.runOutputTick();
        fakes.clock.now += 50;
        const QList<QByteArray> lit = artnetNode.take();
        QVERIFY(!lit.isEmpty());
        QCOMPARE(quint8(lit.last().at(18)), quint8(255));
        QVERIFY(!sacnNode.take().isEmpty());

        lifecycle.exitConsole();
        sacn.stop(); // as the program does once its event loop has ended

        const QList<QByteArray> art = artnetNode.take();
        QVERIFY(!art.isEmpty());
        QCOMPARE(art.last().sliced(18, 512), kZeros);
        QList<QByteArray> data;
        for (const QByteArray& packet : sacnNode.take())
            if (packet.size() == SacnPacket::kDataPacketSize)
                data << packet;
        QVERIFY(data.size() >= 4);
        const qsizetype first = data.size() - 4;
        QCOMPARE(data[first].sliced(126, 512), kZeros); // the blackout, still streaming
        QCOMPARE(quint8(data[first].at(112)) & SacnPacket::kOptionStreamTerminated, 0);
        for (qsizetype i = first + 1; i < data.size(); ++i) {
            QCOMPARE(data[i].sliced(126, 512), kZeros);
            QCOMPARE(quint8(data[i].at(112)) & SacnPacket::kOptionStreamTerminated,
                     int(SacnPacket::kOptionStreamTerminated));
        }
    }
};

QTEST_MAIN(TestExitProgram)
#include "test_exit_program.moc"
