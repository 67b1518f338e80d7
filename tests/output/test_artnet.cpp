#include "engine/Console.h"
#include "output/ArtNetBits.h"
#include "output/ArtNetOutput.h"
#include "output/ArtNetPackets.h"
#include "output/OutputDispatch.h"
#include "platform/devices/QtUdpSocket.h"
#include "support/ScriptedDialogs.h"

#include <QNetworkDatagram>
#include <QTest>
#include <QUdpSocket>

namespace {

constexpr int kWaitMs = 5000;

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

const QByteArray kArtNetId("Art-Net\0", 8);

QByteArray artPoll() { return kArtNetId + bytes({0x00, 0x20, 0, 14, 0, 0}); }

// A loopback port nobody is using right now.
quint16 freeLoopbackPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

// A socket in the test standing for an Art-Net node or controller on the network.
struct Peer {
    QUdpSocket socket;
    Peer() { socket.bind(QHostAddress::LocalHost, 0); }
    quint16 port() const { return socket.localPort(); }
    QByteArray next()
    {
        if (!socket.hasPendingDatagrams() && !socket.waitForReadyRead(kWaitMs))
            return {};
        return socket.receiveDatagram().data();
    }
};

// Art-Net bound on loopback, sending to the peer.
struct LoopbackRig {
    Console console;
    QtUdpSocket socket;
    ScriptedDialogs dialogs;
    Peer peer;
    quint16 localPort = freeLoopbackPort();
    ArtNetOutput artnet{console, socket, dialogs,
                        ArtNetEndpoint{QStringLiteral("127.0.0.1"), localPort, peer.port()}};

    LoopbackRig()
    {
        console.artnetEnabled = true;
        console.artnetHost = QStringLiteral("127.0.0.1");
    }
};

// A socket whose sends fail while told to.
class FailingSocket : public UdpSocket {
public:
    bool bind(const QString&, std::uint16_t) override { return bound = true; }
    void close() override { bound = false; }
    bool isBound() const override { return bound; }
    bool send(const QByteArray&, const QString&, std::uint16_t) override { return !failing; }
    std::optional<Datagram> receive() override { return std::nullopt; }
    void setArrivalHandler(std::function<void()>) override {}
    QString errorText() const override { return QStringLiteral("Network unreachable"); }
    bool bound = false;
    bool failing = true;
};

} // namespace

class TestArtNet : public QObject {
    Q_OBJECT
private slots:
    void artDmxLayout()
    {
        std::array<std::uint8_t, 512> levels{};
        for (int i = 0; i < 512; ++i)
            levels[std::size_t(i)] = std::uint8_t(i * 7);
        const QByteArray packet = artnet::artDmxPacket(levels.data(), 1);
        QCOMPARE(packet.size(), 530);
        QCOMPARE(packet.left(18), kArtNetId + bytes({0x00, 0x50, 0, 14, 0, 0, 0x01, 0x00, 0x02, 0x00}));
        QCOMPARE(packet.mid(18), QByteArray(reinterpret_cast<const char*>(levels.data()), 512));
        QCOMPARE(artnet::artDmxPacket(levels.data(), 0x1234).mid(14, 2), bytes({0x34, 0x12}));
    }

    void artPollReplyLayout()
    {
        const QByteArray reply = artnet::artPollReplyPacket(3);
        QCOMPARE(reply.size(), 239);
        QCOMPARE(reply.left(26), kArtNetId + bytes({0x00, 0x21, 0, 0, 0, 0, 0, 0, 0, 14, 0, 0, 0x00, 0xFF,
                                                    0, 0, 0, 0}));
        QCOMPARE(reply.mid(26, 18), QByteArray("Lanternworks      "));
        QVERIFY(reply.mid(44, 64).startsWith("Lanternworks"));
        QVERIFY(reply.mid(44, 64).endsWith(' '));
        QVERIFY(!reply.mid(108, 64).contains('\0'));
        // Ports: count 0 1, types, good input, good output, input switches, output switches.
        QCOMPARE(reply.mid(172, 22), bytes({0, 1, 0x80, 0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0}));
        QCOMPARE(reply.mid(194, 6), QByteArray(6, '\0'));
        QCOMPARE(int(reply[200]), 1); // lighting console
        QCOMPARE(reply.mid(201), QByteArray(38, '\0'));
    }

    void recognisesOnlyCompleteArtPolls_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<bool>("isPoll");
        QTest::newRow("ArtPoll") << artPoll() << true;
        QTest::newRow("ArtPoll of Art-Net 4") << artPoll() + QByteArray(8, '\0') << true;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("id cut short") << QByteArray("Art-Ne") << false;
        QTest::newRow("id and OpCode only") << kArtNetId + bytes({0x00, 0x20}) << false;
        QTest::newRow("one byte short") << artPoll().left(13) << false;
        QTest::newRow("foreign id") << QByteArray("Art-Nex") + '\0' + bytes({0x00, 0x20, 0, 14, 0, 0}) << false;
        QTest::newRow("ArtDmx") << kArtNetId + bytes({0x00, 0x50}) + QByteArray(520, '\0') << false;
    }
    void recognisesOnlyCompleteArtPolls()
    {
        QFETCH(QByteArray, datagram);
        QFETCH(bool, isPoll);
        QCOMPARE(artnet::isArtPoll(datagram), isPoll);
    }

    void helpers()
    {
        QCOMPARE(artnet::swapBytes(0x1234), std::int16_t(0x3412));
        QCOMPARE(artnet::swapBytes(0x00FF), std::int16_t(-256));
        QCOMPARE(artnet::setBit(0x00, 7), std::uint8_t(0x80));
        QCOMPARE(artnet::clearBit(0xFF, 0), std::uint8_t(0xFE));
        QCOMPARE(artnet::invertBit(0x0F, 3), std::uint8_t(0x07));
        QVERIFY(artnet::testBit(0x04, 2));
        QVERIFY(!artnet::testBit(0x04, 1));
        QCOMPARE(artnet::setBit(0x00, 8), std::uint8_t(0x00));
    }

    void tickSendsTheFrameAsArtDmx()
    {
        LoopbackRig rig;
        rig.artnet.applyArtNetChoice();
        QVERIFY(rig.artnet.running());
        rig.console.dmxOut[1] = 0xAB;
        rig.console.dmxOut[512] = 0x01;
        rig.artnet.takeFrame(frameOf(rig.console));

        QByteArray expected = kArtNetId + bytes({0x00, 0x50, 0, 14, 0, 0, 0, 0, 0x02, 0x00});
        expected += QByteArray(reinterpret_cast<const char*>(rig.console.dmxOut.data() + 1), 512);
        QCOMPARE(rig.peer.next(), expected);
        QCOMPARE(rig.artnet.artnetData()[0], std::uint8_t(0xAB));
        QCOMPARE(rig.artnet.artnetData()[512], std::uint8_t(0)); // index 512 is never written
        QVERIFY(rig.dialogs.messages.isEmpty());
    }

    // Polls are answered, everything else is dropped, and nothing from the network reaches dmxOut.
    void answersPollsAndIgnoresTheRest()
    {
        LoopbackRig rig;
        rig.artnet.applyArtNetChoice();
        QVERIFY(rig.artnet.running());
        const QHostAddress console(QHostAddress::LocalHost);
        const QByteArray artDmxOfFull = kArtNetId + bytes({0x00, 0x50, 0, 14, 0, 0, 0, 0, 0x02, 0x00})
            + QByteArray(512, char(0xFF));
        for (const QByteArray& datagram :
             {QByteArray("Art-Ne"), kArtNetId + bytes({0x00, 0x20}), artPoll().left(13),
              QByteArray("Hello, this is not Art-Net at all"), artDmxOfFull, QByteArray()})
            rig.peer.socket.writeDatagram(datagram, console, rig.localPort);
        rig.peer.socket.writeDatagram(artPoll(), console, rig.localPort);

        // The reply to the last datagram comes first: none of the earlier ones was answered.
        QByteArray reply;
        QTRY_VERIFY_WITH_TIMEOUT(rig.peer.socket.hasPendingDatagrams(), kWaitMs);
        reply = rig.peer.socket.receiveDatagram().data();
        QCOMPARE(reply, artnet::artPollReplyPacket(0));
        QVERIFY(!rig.peer.socket.hasPendingDatagrams());
        QCOMPARE(std::count(rig.console.dmxOut.begin(), rig.console.dmxOut.end(), 0), 513);
        QVERIFY(rig.dialogs.messages.isEmpty());
    }

    void bindFailureNamesThePortAndLeavesTheTickRunning()
    {
        LoopbackRig rig;
        QUdpSocket squatter;
        QVERIFY(squatter.bind(QHostAddress::LocalHost, rig.localPort));
        OutputDispatch dispatch(rig.console);
        dispatch.setTickSink(&rig.artnet);
        dispatch.startOutputTick();

        rig.artnet.applyArtNetChoice();
        QVERIFY(!rig.artnet.running());
        QCOMPARE(rig.dialogs.messages.size(), 1);
        QVERIFY2(rig.dialogs.messages[0].startsWith(
                     QStringLiteral("Failed to start ArtNet: UDP port %1 could not be opened").arg(rig.localPort)),
                 qPrintable(rig.dialogs.messages[0]));
        QVERIFY(dispatch.outputTickRunning());
        QVERIFY(rig.console.artnetEnabled); // the operator's choice is kept for the next start
    }

    void choiceStartsAndStops()
    {
        LoopbackRig rig;
        rig.console.artnetEnabled = false;
        rig.artnet.applyArtNetChoice();
        QVERIFY(!rig.artnet.running());
        rig.artnet.takeFrame(frameOf(rig.console));
        QVERIFY(!rig.peer.socket.waitForReadyRead(200));

        rig.console.artnetEnabled = true;
        rig.artnet.applyArtNetChoice();
        QVERIFY(rig.artnet.running());
        rig.artnet.applyArtNetChoice(); // again: keeps running, no second bind
        QVERIFY(rig.artnet.running());
        QVERIFY(rig.dialogs.messages.isEmpty());

        rig.console.artnetEnabled = false;
        rig.artnet.applyArtNetChoice();
        QVERIFY(!rig.artnet.running());
        QVERIFY(!rig.socket.isBound());

        rig.console.artnetEnabled = true;
        rig.console.artnetHost = QStringLiteral("lights.local");
        rig.artnet.applyArtNetChoice();
        QVERIFY(!rig.artnet.running());
        QCOMPARE(rig.dialogs.messages,
                 QStringList{"ArtNet not started: the destination address is not an IPv4 address: lights.local"});
    }

    void sendFailureReportedOncePerFailure()
    {
        Console console;
        FailingSocket socket;
        ScriptedDialogs dialogs;
        ArtNetOutput artnet(console, socket, dialogs);
        console.artnetEnabled = true;
        artnet.applyArtNetChoice();
        for (int i = 0; i < 20; ++i)
            artnet.takeFrame(frameOf(console));
        QCOMPARE(dialogs.messages,
                 QStringList{"ArtNet packets could not be sent to 2.255.255.255: Network unreachable"});
        socket.failing = false;
        artnet.takeFrame(frameOf(console));
        socket.failing = true;
        artnet.takeFrame(frameOf(console));
        artnet.takeFrame(frameOf(console));
        QCOMPARE(dialogs.messages.size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestArtNet)
#include "test_artnet.moc"
