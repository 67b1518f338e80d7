/*
 * Exercises the Art-Net output: the byte layouts of ArtDmx and ArtPollReply packets built by the
 * artnet helpers, the recognition of ArtPoll datagrams, and how ArtNetOutput behaves when started,
 * stopped, flooded or failing. Two rigs pair an ArtNetOutput with a transport. One is a real
 * loopback QtUdpSocket that talks to a Peer socket. The other is a RecordingUdpSocket whose queued
 * datagrams are delivered by arrive() and whose sent list records what went out, with a
 * ManualClock stepped by hand for the reply limits. Tests set the Console's artnetEnabled and
 * artnetHost before calling applyArtNetChoice, which starts or stops the output by them; takeFrame
 * then sends one ArtDmx per call. One test feeds a reply to tshark through a pcap file built here.
 */
#include "engine/Console.h"
#include "output/ArtNetBits.h"
#include "output/ArtNetOutput.h"
#include "output/ArtNetPackets.h"
#include "output/OutputDispatch.h"
#include "platform/SteadyClock.h"
#include "platform/devices/QtUdpSocket.h"
#include "support/ManualClock.h"
#include "support/ScriptedDialogs.h"
#include "support/RecordingUdpSocket.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QUdpSocket>
#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Upper bound for every blocking wait on a real socket, so a lost datagram fails the test instead
// of hanging it.
constexpr int kWaitMs = 5000;

// Each value is truncated to a char, so 0xFF and 255 give the same byte.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// The eight-byte ID with its terminating zero; the explicit length keeps the embedded null that
// the C-string constructor would stop at.
const QByteArray kArtNetId("Art-Net\0", 8);

// A complete 14-byte ArtPoll: the ID, OpCode 0x2000 low byte first, protocol version 14 high byte
// first, then zero flags and priority. The "one byte short" cases rely on 14 being the minimum
// length.
QByteArray artPoll() { return kArtNetId + bytes({0x00, 0x20, 0, 14, 0, 0}); }

// A loopback port nobody is using right now.
quint16 freeLoopbackPort()
{
    // Binding to port 0 lets the system pick a free port; the probe is closed on return, so the
    // port is released for the rig to bind.
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

// A socket in the test standing for an Art-Net node or controller on the network.
struct Peer {
    QUdpSocket socket;
    // Bound on loopback to a system-chosen port, which the rigs give ArtNetOutput as its
    // destination port.
    Peer() { socket.bind(QHostAddress::LocalHost, 0); }
    quint16 port() const { return socket.localPort(); }
    QByteArray next()
    {
        // Returns an empty array after kWaitMs without data; a datagram already queued is returned
        // without waiting.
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
    ManualClock clock;
    Peer peer;
    quint16 localPort = freeLoopbackPort();
    ArtNetOutput artnet{console, socket, dialogs, clock,
                        ArtNetEndpoint{QStringLiteral("127.0.0.1"), localPort, peer.port()}};

    LoopbackRig()
    {
        // Only the choice is set here; each test calls applyArtNetChoice itself, so it can first
        // occupy the port or change the settings.
        console.artnetEnabled = true;
        console.artnetHost = QStringLiteral("127.0.0.1");
    }
};

// Art-Net beside a scripted socket and a clock the test steps.
struct ScriptedRig {
    // No real network: socket.queue stores a datagram with its sender, arrive delivers queued
    // ones, and sent records what ArtNetOutput wrote.
    Console console;
    RecordingUdpSocket socket;
    ScriptedDialogs dialogs;
    ManualClock clock;
    ArtNetOutput artnet{console, socket, dialogs, clock};
    ScriptedRig()
    {
        console.artnetEnabled = true;
        // Started at once, since the reply-limit tests need a running output and never change the
        // settings.
        artnet.applyArtNetChoice();
    }
    // Delivers `times` ArtPolls from `sender`, port 6454, each on its own arrive, and returns how
    // many datagrams ArtNetOutput sent meanwhile; no frames are taken here, so these are poll
    // replies. E.g. ten polls at one clock instant from one sender return 1.
    int pollFrom(const QString& sender, int times = 1)
    {
        const qsizetype before = socket.sent.size();
        for (int i = 0; i < times; ++i) {
            socket.queue(artPoll(), sender, 6454);
            socket.arrive();
        }
        return int(socket.sent.size() - before);
    }
};

// A pcap file holding `payload` as one UDP datagram from 10.0.0.2:6454 to 10.0.0.9:6454, raw IPv4.
QByteArray pcapOfUdp(const QByteArray& payload)
{
    // A little-endian writer for the pcap header fields and a big-endian one for the network byte
    // order of the IP and UDP headers.
    auto le32 = [](quint32 v) { return bytes({int(v & 0xFF), int(v >> 8 & 0xFF), int(v >> 16 & 0xFF), int(v >> 24)}); };
    auto be16 = [](int v) { return bytes({v >> 8 & 0xFF, v & 0xFF}); };
    // UDP header: ports 6454 both ways, the length of header plus payload, and checksum zero,
    // which IPv4 allows to mean "not computed".
    QByteArray udp = be16(6454) + be16(6454) + be16(8 + int(payload.size())) + be16(0) + payload;
    QByteArray ip = bytes({0x45, 0}) + be16(20 + int(udp.size())) + bytes({0, 0, 0, 0, 64, 17, 0, 0, 10, 0, 0, 2,
                                                                          10, 0, 0, 9});
    // Header checksum: the ones'-complement sum of the ten 16-bit words, with carries folded back
    // into the low 16 bits, then inverted and written at offset 10 over the zero placeholder that
    // was summed.
    quint32 sum = 0;
    for (int i = 0; i < 20; i += 2)
        sum += quint32(std::uint8_t(ip[i]) << 8 | std::uint8_t(ip[i + 1]));
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    ip.replace(10, 2, be16(int(~sum & 0xFFFF)));
    const QByteArray packet = ip + udp;
    // pcap global header: magic, version 2.4, zero time zone and accuracy, snapshot length 65535,
    // link type 101 so the packet starts with the IPv4 header.
    QByteArray file = le32(0xA1B2C3D4) + bytes({2, 0, 4, 0}) + le32(0) + le32(0) + le32(65535) + le32(101);
    // Record header: zero timestamp, captured and original lengths both the packet size.
    file += le32(0) + le32(0) + le32(quint32(packet.size())) + le32(quint32(packet.size())) + packet;
    return file;
}

} // namespace

class TestArtNet : public QObject {
    Q_OBJECT
private slots:
    void artDmxLayout()
    {
        // Levels i*7 truncated to a byte make most neighbouring positions differ, so a copy off by
        // a few bytes fails the comparison.
        std::array<std::uint8_t, 512> levels{};
        for (int i = 0; i < 512; ++i)
            levels[std::size_t(i)] = std::uint8_t(i * 7);
        // 530 bytes: an 18-byte header, then all 512 levels. The header holds the ID, OpCode
        // 0x5000 low byte first, version 14, zero sequence and physical, the universe low byte
        // first (0x01 0x00 for 1) and the length 512 high byte first (0x02 0x00).
        const QByteArray packet = artnet::artDmxPacket(levels.data(), 1);
        QCOMPARE(packet.size(), 530);
        QCOMPARE(packet.left(18), kArtNetId + bytes({0x00, 0x50, 0, 14, 0, 0, 0x01, 0x00, 0x02, 0x00}));
        QCOMPARE(packet.mid(18), QByteArray(reinterpret_cast<const char*>(levels.data()), 512));
        // The universe field is little-endian: 0x1234 lands as 0x34 then 0x12 at offsets 14 and
        // 15.
        QCOMPARE(artnet::artDmxPacket(levels.data(), 0x1234).mid(14, 2), bytes({0x34, 0x12}));
    }

    // Byte for byte, for the universe 0x123 (net 1, sub-net 2, universe 3) of a console at 192.168.1.20.
    void artPollReplyLayout()
    {
        const QByteArray reply = artnet::artPollReplyPacket({0xC0A80114, 0x123, 7});
        QCOMPARE(reply.size(), 239);
        // After the address, port 6454 appears low byte first as 0x36 0x19, then version 14,
        // NetSwitch 0x01 and SubSwitch 0x02 taken from Port-Address 0x123.
        QCOMPARE(reply.left(26), kArtNetId + bytes({0x00, 0x21, 192, 168, 1, 20, 0x36, 0x19, 0, 14, 0x01, 0x02,
                                                    0x00, 0xFF, 0, 0, 0, 0}));
        // The short name field is 18 bytes, zero-padded.
        QCOMPARE(reply.mid(26, 18), QByteArray("Lanternworks") + QByteArray(6, '\0'));
        // The 64-byte long name ends in a zero byte at its last position whatever its length.
        QCOMPARE(reply[44 + 63], '\0');
        QVERIFY(reply.mid(44, 64).startsWith("Lanternworks - "));
        // The node report is compared only up to its first zero byte; what follows it is not
        // checked.
        QCOMPARE(reply.mid(108, 64).left(reply.mid(108, 64).indexOf('\0')),
                 QByteArray("#0001 [7] Lanternworks console, one DMX-512 universe out"));
        // Ports: count 0 1, types, good input, good output, input switches, output switches.
        QCOMPARE(reply.mid(172, 22),
                 bytes({0, 1, 0x40, 0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0x03, 0, 0, 0, 0, 0, 0, 0}));
        QCOMPARE(reply.mid(194, 6), QByteArray(6, '\0'));
        QCOMPARE(int(reply[200]), 1); // lighting console
        QCOMPARE(reply.mid(201, 11), QByteArray(11, '\0'));
        QCOMPARE(int(reply[212]), 0x08); // 15-bit Port-Addresses
        // The last 26 bytes, up to the total of 239, are all zero.
        QCOMPARE(reply.mid(213), QByteArray(26, '\0'));
    }

    // Net is bits 14 to 8, sub-net bits 7 to 4, the input switch bits 3 to 0: 255 = 0x0FF gives 0,
    // 15, 15 and 256 = 0x100 gives 1, 0, 0. Values outside 0 to 0x7FFF are held at the nearest
    // end, not masked: 70000 gives the top address, -5 gives 0.
    void portAddressSplitsIntoNetSubNetAndUniverse_data()
    {
        QTest::addColumn<int>("universe");
        QTest::addColumn<int>("net");
        QTest::addColumn<int>("subNet");
        QTest::addColumn<int>("input");
        QTest::newRow("0") << 0 << 0 << 0 << 0;
        QTest::newRow("15") << 15 << 0 << 0 << 15;
        QTest::newRow("16") << 16 << 0 << 1 << 0;
        QTest::newRow("255") << 255 << 0 << 15 << 15;
        QTest::newRow("256") << 256 << 1 << 0 << 0;
        QTest::newRow("top") << 0x7FFF << 0x7F << 15 << 15;
        QTest::newRow("beyond is held") << 70000 << 0x7F << 15 << 15;
        QTest::newRow("negative is held") << -5 << 0 << 0 << 0;
    }
    void portAddressSplitsIntoNetSubNetAndUniverse()
    {
        QFETCH(int, universe);
        QFETCH(int, net);
        QFETCH(int, subNet);
        QFETCH(int, input);
        const QByteArray reply = artnet::artPollReplyPacket({0x0A000002, universe, 12345});
        // Offsets 18 and 19 are NetSwitch and SubSwitch, 186 the first SwIn byte; they are read
        // unsigned so they compare as ints.
        QCOMPARE(int(std::uint8_t(reply[18])), net);
        QCOMPARE(int(std::uint8_t(reply[19])), subNet);
        QCOMPARE(int(std::uint8_t(reply[186])), input);
        // The counter 12345 shows as [2345], so only its last four digits reach the report.
        QVERIFY(reply.mid(108, 64).startsWith("#0001 [2345] "));
    }

    // A poll needs at least 14 bytes, the exact ID and OpCode 0x2000; longer ArtPolls such as
    // Art-Net 4's are accepted and their extra bytes ignored.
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
        // A well-formed full-length ArtDmx is rejected on its OpCode alone.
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
        // swapBytes returns a signed 16-bit value, so 0x00FF swapped to 0xFF00 reads as -256.
        QCOMPARE(artnet::swapBytes(0x1234), std::int16_t(0x3412));
        QCOMPARE(artnet::swapBytes(0x00FF), std::int16_t(-256));
        QCOMPARE(artnet::setBit(0x00, 7), std::uint8_t(0x80));
        QCOMPARE(artnet::clearBit(0xFF, 0), std::uint8_t(0xFE));
        // Flipping bit 3 of 0x0F gives 0x07.
        QCOMPARE(artnet::invertBit(0x0F, 3), std::uint8_t(0x07));
        QVERIFY(artnet::testBit(0x04, 2));
        QVERIFY(!artnet::testBit(0x04, 1));
        // Bit index 8 lies past a byte; setBit leaves the value unchanged rather than wrapping to
        // bit 0.
        QCOMPARE(artnet::setBit(0x00, 8), std::uint8_t(0x00));
    }

    void tickSendsTheFrameAsArtDmx()
    {
        LoopbackRig rig;
        rig.artnet.applyArtNetChoice();
        QVERIFY(rig.artnet.running());
        // dmxOut is indexed by channel from 1; index 0 is not part of the universe, so only
        // indices 1 to 512 reach the packet.
        rig.console.dmxOut[1] = 0xAB;
        rig.console.dmxOut[512] = 0x01;
        rig.artnet.takeFrame(frameOf(rig.console));

        // Universe bytes 0, 0, because LoopbackRig leaves the console's universe as it is.
        QByteArray expected = kArtNetId + bytes({0x00, 0x50, 0, 14, 0, 0, 0, 0, 0x02, 0x00});
        expected += QByteArray(reinterpret_cast<const char*>(rig.console.dmxOut.data() + 1), 512);
        QCOMPARE(rig.peer.next(), expected);
        // artnetData is indexed from 0: channel 1 is at 0 and channel 512 at 511.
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
        // The console's address, destination of the peer's writes to localPort.
        const QHostAddress console(QHostAddress::LocalHost);
        const QByteArray artDmxOfFull = kArtNetId + bytes({0x00, 0x50, 0, 14, 0, 0, 0, 0, 0x02, 0x00})
            + QByteArray(512, char(0xFF));
        // Five malformed or unwanted datagrams and an empty one, all sent before the one ArtPoll.
        for (const QByteArray& datagram :
             {QByteArray("Art-Ne"), kArtNetId + bytes({0x00, 0x20}), artPoll().left(13),
              QByteArray("Hello, this is not Art-Net at all"), artDmxOfFull, QByteArray()})
            rig.peer.socket.writeDatagram(datagram, console, rig.localPort);
        rig.peer.socket.writeDatagram(artPoll(), console, rig.localPort);

        // The reply to the last datagram comes first: none of the earlier ones was answered.
        QByteArray reply;
        // QTRY keeps the event loop turning while it waits, so ArtNetOutput's socket can read and
        // answer meanwhile.
        QTRY_VERIFY_WITH_TIMEOUT(rig.peer.socket.hasPendingDatagrams(), kWaitMs);
        reply = rig.peer.socket.receiveDatagram().data();
        QCOMPARE(reply, artnet::artPollReplyPacket({0x7F000001, 0, 0})); // the console's own address
        // Exactly one reply: an answer to any earlier datagram would have come first or still be
        // pending.
        QVERIFY(!rig.peer.socket.hasPendingDatagrams());
        // dmxOut has 513 entries, index 0 plus 512 channels, all still zero although an ArtDmx
        // full of 0xFF arrived.
        QCOMPARE(std::count(rig.console.dmxOut.begin(), rig.console.dmxOut.end(), 0), 513);
        QVERIFY(rig.dialogs.messages.isEmpty());
    }

    void bindFailureNamesThePortAndLeavesTheTickRunning()
    {
        LoopbackRig rig;
        // Holding the port first makes ArtNetOutput's bind to it fail.
        QUdpSocket squatter;
        QVERIFY(squatter.bind(QHostAddress::LocalHost, rig.localPort));
        OutputDispatch dispatch(rig.console);
        dispatch.setTickSink(&rig.artnet);
        // The tick is started before the failed start so the test can see that the failure leaves
        // it running.
        dispatch.startOutputTick();

        rig.artnet.applyArtNetChoice();
        QVERIFY(!rig.artnet.running());
        QCOMPARE(rig.dialogs.messages.size(), 1);
        // Only the prefix is compared; the whole message is printed if it does not match.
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
        // 200 ms without a datagram stands for "nothing sent".
        QVERIFY(!rig.peer.socket.waitForReadyRead(200));

        rig.console.artnetEnabled = true;
        rig.artnet.applyArtNetChoice();
        QVERIFY(rig.artnet.running());
        // Asserted through running() and through the empty message list below.
        rig.artnet.applyArtNetChoice(); // again: keeps running, no second bind
        QVERIFY(rig.artnet.running());
        QVERIFY(rig.dialogs.messages.isEmpty());

        rig.console.artnetEnabled = false;
        rig.artnet.applyArtNetChoice();
        QVERIFY(!rig.artnet.running());
        // Stopping unbinds the socket, releasing the port.
        QVERIFY(!rig.socket.isBound());

        rig.console.artnetEnabled = true;
        // A host name instead of a dotted IPv4 address keeps the output stopped, with a message
        // naming the host.
        rig.console.artnetHost = QStringLiteral("lights.local");
        rig.artnet.applyArtNetChoice();
        QVERIFY(!rig.artnet.running());
        QCOMPARE(rig.dialogs.messages,
                 QStringList{"ArtNet not started: the destination address is not an IPv4 address: lights.local"});
    }

    void pollsAreAnsweredAFewTimesASecondPerSender()
    {
        ScriptedRig rig;
        // Ten polls at one clock instant from one sender get one reply, sent to the sender's
        // address on port 6454.
        QCOMPARE(rig.pollFrom("10.0.0.9", 10), 1);
        QCOMPARE(rig.socket.sent[0].address, QString("10.0.0.9"));
        QCOMPARE(rig.socket.sent[0].port, std::uint16_t(6454));
        QCOMPARE(rig.socket.sent[0].data, artnet::artPollReplyPacket({0x0A000002, 0, 0}));
        // The limit is per sender, so a second controller at the same instant is answered.
        QCOMPARE(rig.pollFrom("10.0.0.10"), 1); // another controller is answered at once
        // One millisecond short of the interval is still too early; at exactly kSenderIntervalMs
        // the sender is answered again.
        rig.clock.advance(ArtPollReplyLimiter::kSenderIntervalMs - 1);
        QCOMPARE(rig.pollFrom("10.0.0.9"), 0);
        rig.clock.advance(1);
        QCOMPARE(rig.pollFrom("10.0.0.9"), 1);
        // The third reply's counter is 2: the bracketed number counts the replies sent before it
        // (0, 1, 2), matching pollRepliesSent of 3 afterwards.
        QVERIFY(rig.socket.sent.last().data.mid(108).startsWith("#0001 [2] "));
        QCOMPARE(rig.artnet.pollRepliesSent(), 3);
    }

    void aFloodOfSendersGetsABoundedNumberOfReplies()
    {
        ScriptedRig rig;
        int replies = 0;
        for (int i = 0; i < 2000; ++i)
            replies += rig.pollFrom(QStringLiteral("10.1.%1.%2").arg(i / 250).arg(i % 250 + 1));
        QCOMPARE(replies, ArtPollReplyLimiter::kRepliesPerSecond);
        // A second later the per-second budget is free again.
        rig.clock.advance(1000);
        QCOMPARE(rig.pollFrom("10.0.0.9"), 1);
        QCOMPARE(rig.pollFrom("2001:db8::1"), 0); // not an IPv4 sender: never answered
    }

    void oneArrivalReadsABoundedNumberOfDatagrams()
    {
        ScriptedRig rig;
        // Even i queue ArtPoll prefixes of 0 to 12 bytes, odd i queue "junk"; none is a complete
        // ArtPoll, so nothing is answered.
        for (int i = 0; i < 100; ++i)
            rig.socket.queue(i % 2 ? QByteArray("junk") : artPoll().left(i % 14));
        rig.socket.arrive();
        // One arrive reads exactly kDatagramsPerWakeUp datagrams and leaves the rest queued for
        // later wake-ups, bounding the work of one event-loop turn.
        QCOMPARE(int(rig.socket.incoming.size()), 100 - ArtNetOutput::kDatagramsPerWakeUp);
        QVERIFY(rig.socket.sent.isEmpty());
    }

    // What a controller (or Wireshark) reads from the reply: the node's own address and port, its
    // names, and the Port-Address split into net, sub-net and universe.
    void wiresharksDissectorReadsTheReply()
    {
        // Needs tshark on PATH; the test fails rather than skips without it.
        const QString tshark = QStandardPaths::findExecutable(QStringLiteral("tshark"));
        QVERIFY2(!tshark.isEmpty(), "tshark is missing: scripts/setup.sh installs it");
        ScriptedRig rig;
        // 0x234 is net 2, sub-net 3, universe 4, and 564 in decimal, as the expected fields show.
        rig.console.artnetUniverse = 0x234;
        rig.pollFrom("10.0.0.9");
        QCOMPARE(rig.socket.sent.size(), 1);
        QTemporaryDir dir;
        const QString capture = dir.filePath("reply.pcap");
        QFile file(capture);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The reply is wrapped as one raw-IPv4 UDP datagram on port 6454 for tshark to read.
        file.write(pcapOfUdp(rig.socket.sent[0].data));
        file.close();

        const QStringList fields{"artnet.header.opcode", "artnet.poll_reply.ip_address", "artnet.poll_reply.port_nr",
                                 "artnet.poll_reply.netswitch", "artnet.poll_reply.subswitch",
                                 "artnet.poll_reply.swin_1", "artnet.poll_reply.swin_1_universe",
                                 "artnet.poll_reply.short_name", "artnet.poll_reply.long_name",
                                 "artnet.poll_reply.num_ports", "artnet.poll_reply.port_types_1",
                                 "artnet.poll_reply.style"};
        // Field output gives one line with the requested fields in order, joined by '|'.
        QStringList arguments{"-r", capture, "-T", "fields", "-E", "separator=|"};
        for (const QString& field : fields)
            arguments << "-e" << field;
        QProcess process;
        process.start(tshark, arguments);
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        // trimmed drops the trailing newline before the split.
        const QStringList values = QString::fromUtf8(process.readAllStandardOutput()).trimmed().split('|');
        QCOMPARE(values.size(), fields.size());
        // Compared case-insensitively, so the case tshark uses for hex digits does not matter.
        const QStringList expected{"0x2100", "10.0.0.2", "6454", "0x02", "0x03", "0x04", "564", "Lanternworks",
                                   "Lanternworks - DMX-512 lighting console", "1", "0x40", "0x01"};
        for (int i = 0; i < fields.size(); ++i)
            QVERIFY2(values[i].compare(expected[i], Qt::CaseInsensitive) == 0,
                     qPrintable(fields[i] + ": " + values[i] + " expected " + expected[i]));
    }

    // A flood of ArtPolls and junk at the console's port on loopback: the output tick keeps its
    // pace, every tick's ArtDmx goes out, the replies stay within the limit, and the socket is
    // drained once the flood ends. Real sockets and a real event loop, so wall time.
    void aFloodOnLoopbackLeavesTheOutputAlone()
    {
        Console console;
        // A real socket and a SteadyClock, so the reply limits here run on wall time.
        QtUdpSocket socket;
        ScriptedDialogs dialogs;
        SteadyClock clock;
        Peer peer;
        const quint16 localPort = freeLoopbackPort();
        ArtNetOutput artnet{console, socket, dialogs, clock,
                            ArtNetEndpoint{QStringLiteral("127.0.0.1"), localPort, peer.port()}};
        console.artnetEnabled = true;
        console.artnetHost = QStringLiteral("127.0.0.1");
        artnet.applyArtNetChoice();
        QVERIFY(artnet.running());

        std::atomic<bool> stop{false};
        std::atomic<int> flooded{0};
        // The flood runs on its own thread with a plain POSIX socket, so it keeps sending while
        // the main thread's event loop ticks and reads; it ends after 200000 datagrams, 5 s, or
        // when stop is set.
        std::thread flood([&] {
            const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(localPort);
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            const QByteArray poll = artPoll();
            const QByteArray junk(600, 'x');
            QElapsedTimer running;
            running.start();
            for (int i = 0; i < 200000 && !stop && running.elapsed() < 5000; ++i) {
                const QByteArray& datagram = i % 2 ? junk : poll;
                // Only datagrams that sendto accepted are counted.
                if (::sendto(fd, datagram.constData(), std::size_t(datagram.size()), 0,
                             reinterpret_cast<const sockaddr*>(&to), sizeof to) > 0)
                    ++flooded;
            }
            ::close(fd);
        });

        int ticks = 0;
        qint64 longestGapMs = 0;
        QElapsedTimer sinceLast, elapsed;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            // The first tick has no previous one, so gaps are measured from the second tick on.
            if (ticks++ > 0)
                longestGapMs = std::max(longestGapMs, sinceLast.elapsed());
            sinceLast.start();
            artnet.takeFrame(frameOf(console));
        });
        elapsed.start();
        // 50 ms ticks for 1.5 s give about 30 ticks; the check below demands only 10 and no gap of
        // 500 ms or more.
        tick.start(50);
        QTest::qWait(1500);
        tick.stop();
        stop = true;
        flood.join();
        // Whole seconds rounded up: 1.6 s elapsed gives 1 + 1 = 2.
        const qint64 seconds = elapsed.elapsed() / 1000 + 1;
        QTest::qWait(200); // the rest of the flood is read on later turns of the event loop

        int artDmx = 0;
        // ArtDmx is recognised by OpCode bytes 0x00 0x50 at offsets 8 and 9; poll replies carry
        // another OpCode.
        while (peer.socket.hasPendingDatagrams())
            artDmx += peer.socket.receiveDatagram().data().mid(8, 2) == bytes({0x00, 0x50}) ? 1 : 0;
        QVERIFY2(flooded > 1000, qPrintable(QString::number(flooded)));
        // Every tick produced exactly one ArtDmx at the peer, flood or not.
        QCOMPARE(artDmx, ticks);
        QVERIFY2(ticks >= 10 && longestGapMs < 500,
                 qPrintable(QStringLiteral("%1 ticks, longest gap %2 ms").arg(ticks).arg(longestGapMs)));
        // All flood polls come from one sender, so replies are bounded by the number of sender
        // intervals per second times the rounded-up seconds, plus one for the reply at the start.
        QVERIFY2(artnet.pollRepliesSent() >= 1 &&
                     artnet.pollRepliesSent() <= seconds * (1000 / ArtPollReplyLimiter::kSenderIntervalMs) + 1,
                 qPrintable(QString::number(artnet.pollRepliesSent())));
        // receive returns nothing once every queued datagram has been read.
        QVERIFY(!socket.receive()); // drained
        QVERIFY(dialogs.messages.isEmpty());
    }

    void sendFailureReportedOncePerFailure()
    {
        Console console;
        RecordingUdpSocket socket;
        // Every send fails; the message below shows the error text this socket reports.
        socket.failing = true;
        ScriptedDialogs dialogs;
        ManualClock clock;
        ArtNetOutput artnet(console, socket, dialogs, clock);
        console.artnetEnabled = true;
        artnet.applyArtNetChoice();
        for (int i = 0; i < 20; ++i)
            artnet.takeFrame(frameOf(console));
        // Twenty failed sends give one message, not twenty.
        QCOMPARE(dialogs.messages,
                 QStringList{"ArtNet packets could not be sent to 2.255.255.255: Network unreachable"});
        // One successful send clears the failure, so the next failure is reported again: two
        // messages in all.
        socket.failing = false;
        artnet.takeFrame(frameOf(console));
        socket.failing = true;
        artnet.takeFrame(frameOf(console));
        artnet.takeFrame(frameOf(console));
        QCOMPARE(dialogs.messages.size(), 2);
    }
};

// No widgets, but an event loop for the sockets and timers.
QTEST_GUILESS_MAIN(TestArtNet)
#include "test_artnet.moc"
