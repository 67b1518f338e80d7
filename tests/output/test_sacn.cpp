#include "output/SacnOutput.h"
#include "output/SacnPacket.h"
#include "output/SacnSettings.h"
#include "platform/devices/QtUdpSocket.h"
#include "support/DeviceDialogRig.h"
#include "support/ManualClock.h"
#include "support/MemorySettings.h"
#include "support/RecordingUdpSocket.h"
#include "support/ScriptedDialogs.h"

#include <QTest>
#include <QUuid>

namespace {

const QByteArray kCid = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");

DmxFrame rampFrame(int step)
{
    DmxFrame frame{};
    for (int i = 0; i < kDmxSlots; ++i)
        frame[std::size_t(i)] = std::uint8_t(i * step);
    return frame;
}

QByteArray sourceNameField(const char* name)
{
    QByteArray field(name);
    field.resize(64, '\0');
    return field;
}

std::uint8_t byteAt(const QByteArray& packet, int offset)
{
    return std::uint8_t(packet.at(offset));
}

// sACN with a recording socket and a clock the test steps.
struct OutputRig {
    MemorySettings settings;
    RecordingUdpSocket socket;
    ScriptedDialogs dialogs;
    ManualClock clock;
    std::unique_ptr<SacnOutput> sacn;

    explicit OutputRig(SacnChoice choice = enabledChoice())
    {
        sacn_settings::write(settings, choice);
        sacn = std::make_unique<SacnOutput>(socket, dialogs, clock, settings,
                                            QStringLiteral("Lanternworks on test"));
        sacn->startFromSettings();
    }
    static SacnChoice enabledChoice()
    {
        SacnChoice c;
        c.enabled = true;
        return c;
    }
    // The data packets sent so far (the discovery packets left out).
    QList<QByteArray> dataPackets() const
    {
        QList<QByteArray> packets;
        for (const auto& s : socket.sent)
            if (s.data.size() == SacnPacket::kDataPacketSize)
                packets << s.data;
        return packets;
    }
    int discoveryCount() const
    {
        int n = 0;
        for (const auto& s : socket.sent)
            n += s.data.size() == SacnPacket::kDiscoveryPacketSize &&
                 s.address == QLatin1String("239.255.250.214");
        return n;
    }
    // One output tick every 50 ms for `ms` milliseconds, each with `frame`.
    void run(const DmxFrame& frame, int ms)
    {
        for (int t = 0; t < ms; t += 50) {
            sacn->takeFrame(frame);
            clock.advance(50);
        }
    }
};

} // namespace

class TestSacn : public QObject {
    Q_OBJECT
private slots:
    void dataPacketFields_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QByteArray>("expected");
        auto row = [](const char* name, int offset, const QByteArray& bytes) {
            QTest::newRow(name) << offset << bytes;
        };
        row("preamble size", 0, QByteArray::fromHex("0010"));
        row("postamble size", 2, QByteArray::fromHex("0000"));
        row("ACN packet identifier", 4, QByteArray::fromHex("4153432d45312e3137000000"));
        row("root flags and length", 16, QByteArray::fromHex("726e"));
        row("root vector E131_DATA", 18, QByteArray::fromHex("00000004"));
        row("CID", 22, kCid);
        row("framing flags and length", 38, QByteArray::fromHex("7258"));
        row("framing vector DATA_PACKET", 40, QByteArray::fromHex("00000002"));
        row("source name", 44, sourceNameField("Lanternworks on stage"));
        row("priority", 108, QByteArray::fromHex("96"));
        row("synchronization address", 109, QByteArray::fromHex("0000"));
        row("sequence number", 111, QByteArray::fromHex("c8"));
        row("options", 112, QByteArray::fromHex("00"));
        row("universe", 113, QByteArray::fromHex("1234"));
        row("DMP flags and length", 115, QByteArray::fromHex("720b"));
        row("DMP vector SET_PROPERTY", 117, QByteArray::fromHex("02"));
        row("address and data type", 118, QByteArray::fromHex("a1"));
        row("first property address", 119, QByteArray::fromHex("0000"));
        row("address increment", 121, QByteArray::fromHex("0001"));
        row("property value count", 123, QByteArray::fromHex("0201"));
        row("start code", 125, QByteArray::fromHex("00"));
        const DmxFrame ramp = rampFrame(7);
        row("slots 1..512", 126, QByteArray(reinterpret_cast<const char*>(ramp.data()), 512));
    }
    void dataPacketFields()
    {
        QFETCH(int, offset);
        QFETCH(QByteArray, expected);
        SacnPacket layout(kCid, QStringLiteral("Lanternworks on stage"), 0x1234, 150);
        const QByteArray packet = layout.dataPacket(rampFrame(7).data(), 200);
        QCOMPARE(packet.size(), 638);
        QCOMPARE(packet.mid(offset, expected.size()).toHex(), expected.toHex());
    }

    void discoveryPacketFields_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QByteArray>("expected");
        auto row = [](const char* name, int offset, const QByteArray& bytes) {
            QTest::newRow(name) << offset << bytes;
        };
        row("preamble, postamble, identifier", 0, QByteArray::fromHex("001000004153432d45312e3137000000"));
        row("root flags and length", 16, QByteArray::fromHex("706a"));
        row("root vector E131_EXTENDED", 18, QByteArray::fromHex("00000008"));
        row("CID", 22, kCid);
        row("framing flags and length", 38, QByteArray::fromHex("7054"));
        row("framing vector EXTENDED_DISCOVERY", 40, QByteArray::fromHex("00000002"));
        row("source name", 44, sourceNameField("Lanternworks on stage"));
        row("reserved", 108, QByteArray::fromHex("00000000"));
        row("discovery flags and length", 112, QByteArray::fromHex("700a"));
        row("discovery vector UNIVERSE_LIST", 114, QByteArray::fromHex("00000001"));
        row("page and last page", 118, QByteArray::fromHex("0000"));
        row("universe list", 120, QByteArray::fromHex("1234"));
    }
    void discoveryPacketFields()
    {
        QFETCH(int, offset);
        QFETCH(QByteArray, expected);
        const QByteArray packet =
            SacnPacket(kCid, QStringLiteral("Lanternworks on stage"), 0x1234, 150).discoveryPacket();
        QCOMPARE(packet.size(), 122);
        QCOMPARE(packet.mid(offset, expected.size()).toHex(), expected.toHex());
    }

    void terminatedOptionAndLongNames()
    {
        SacnPacket layout(kCid, QString(40, QChar(0x00E9)), 1, 100); // 80 bytes of UTF-8
        const QByteArray packet = layout.dataPacket(rampFrame(1).data(), 0, true);
        QCOMPARE(byteAt(packet, 112), std::uint8_t(0x40));
        // Cut at a character boundary, zero-terminated: 31 characters of two bytes each.
        QCOMPARE(packet.mid(44, 64), QString(31, QChar(0x00E9)).toUtf8() + QByteArray(2, '\0'));
        QCOMPARE(SacnPacket::multicastAddress(1), QStringLiteral("239.255.0.1"));
        QCOMPARE(SacnPacket::multicastAddress(63999), QStringLiteral("239.255.249.255"));
    }

    void sendsChangesAtOnceAndRefreshesWhileIdle()
    {
        OutputRig rig;
        QVERIFY(rig.sacn->running());
        rig.run(rampFrame(1), 2000); // 40 ticks of the same frame
        // The first frame at once, then again at least once a second.
        QList<QByteArray> packets = rig.dataPackets();
        QCOMPARE(packets.size(), 3);
        for (const auto& s : rig.socket.sent)
            if (s.data.size() == SacnPacket::kDataPacketSize)
                QCOMPARE(s.address, QStringLiteral("239.255.0.1"));
        QCOMPARE(rig.socket.sent.first().port, SacnPacket::kPort);

        rig.sacn->takeFrame(rampFrame(2));
        rig.sacn->takeFrame(rampFrame(3));
        packets = rig.dataPackets();
        QCOMPARE(packets.size(), 5);
        for (int i = 0; i < packets.size(); ++i)
            QCOMPARE(byteAt(packets[i], 111), std::uint8_t(i));
        const DmxFrame last = rampFrame(3);
        QCOMPARE(packets.last().mid(126), QByteArray(reinterpret_cast<const char*>(last.data()), 512));
    }

    void discoveryEveryTenSeconds()
    {
        OutputRig rig;
        QCOMPARE(rig.discoveryCount(), 1);
        rig.run(rampFrame(1), 10000); // ticks at 0 .. 9950 ms
        QCOMPARE(rig.discoveryCount(), 1);
        rig.run(rampFrame(1), 50); // 10000 ms
        QCOMPARE(rig.discoveryCount(), 2);
        rig.run(rampFrame(1), 10050); // up to 20000 ms
        QCOMPARE(rig.discoveryCount(), 3);
    }

    void stoppingSendsThreeTerminatedPackets()
    {
        OutputRig rig;
        rig.sacn->takeFrame(rampFrame(5));
        rig.sacn->stop();
        const QList<QByteArray> packets = rig.dataPackets();
        QCOMPARE(packets.size(), 4);
        for (int i = 1; i < 4; ++i) {
            QCOMPARE(byteAt(packets[i], 112), std::uint8_t(0x40));
            QCOMPARE(byteAt(packets[i], 111), std::uint8_t(i));
            QCOMPARE(packets[i].mid(126), packets[0].mid(126));
        }
        QVERIFY(!rig.socket.bound);
        rig.sacn->takeFrame(rampFrame(6));
        rig.sacn->stop();
        rig.sacn.reset(); // closing the console after a stop sends nothing more
        QCOMPARE(rig.dataPackets().size(), 4);

        OutputRig closing;
        closing.sacn->takeFrame(rampFrame(5));
        closing.sacn.reset();
        QCOMPARE(closing.dataPackets().size(), 4);
    }

    void unicastPriorityAndUniverseFromTheChoice()
    {
        SacnChoice choice = OutputRig::enabledChoice();
        choice.host = QStringLiteral("192.168.1.40");
        choice.universe = 63999;
        choice.priority = 200;
        OutputRig rig(choice);
        rig.sacn->takeFrame(rampFrame(1));
        const auto& sent = rig.socket.sent.last();
        QCOMPARE(sent.address, QStringLiteral("192.168.1.40"));
        QCOMPARE(sent.data.mid(113, 2).toHex(), QByteArray("f9ff"));
        QCOMPARE(byteAt(sent.data, 108), std::uint8_t(200));
    }

    void cidIsMadeOnceAndKept()
    {
        MemorySettings settings;
        const QByteArray first = sacn_settings::cid(settings);
        QCOMPARE(first.size(), 16);
        QVERIFY(!QUuid::fromRfc4122(first).isNull());
        QCOMPARE(sacn_settings::cid(settings), first);
        QCOMPARE(settings.writeOrder, QStringList{QStringLiteral("SacnCid")});

        RecordingUdpSocket socket;
        ScriptedDialogs dialogs;
        ManualClock clock;
        SacnOutput run1(socket, dialogs, clock, settings);
        SacnOutput run2(socket, dialogs, clock, settings);
        QCOMPARE(run1.cid(), first);
        QCOMPARE(run2.cid(), first);

        MemorySettings damaged;
        damaged.values[QStringLiteral("SacnCid")] = QStringLiteral("not a uuid");
        const QByteArray remade = sacn_settings::cid(damaged);
        QVERIFY(!QUuid::fromRfc4122(remade).isNull());
        QCOMPARE(QUuid(damaged.values.value(QStringLiteral("SacnCid"))).toRfc4122(), remade);
    }

    void settingsRoundTripAndBadValues()
    {
        MemorySettings settings;
        const SacnChoice choice{true, 7, QStringLiteral("10.0.0.9"), 120, QStringLiteral("eth1")};
        sacn_settings::write(settings, choice);
        QCOMPARE(sacn_settings::read(settings), choice);

        MemorySettings bad;
        bad.values[QStringLiteral("SacnUniverse")] = QStringLiteral("64000");
        bad.values[QStringLiteral("SacnPriority")] = QStringLiteral("0");
        bad.values[QStringLiteral("SacnEnabled")] = QStringLiteral("yes");
        QCOMPARE(sacn_settings::read(bad), SacnChoice());
    }

    void dialogAppliesAndKeepsTheChoice()
    {
        DeviceDialogRig rig;
        QCOMPARE(rig.logic.sacnForm().universeText, QStringLiteral("1"));
        QCOMPARE(rig.logic.sacnForm().priorityText, QStringLiteral("100"));
        SacnForm& form = rig.logic.sacnForm();
        form.enabled = true;
        form.universeText = QStringLiteral(" 12 ");
        form.hostText = QStringLiteral("10.1.1.2");
        form.interfaceText = QStringLiteral("eth0");
        rig.logic.ok();
        QVERIFY(rig.dialogs.messages.isEmpty());
        QVERIFY(rig.sacn.running());
        QCOMPARE(sacn_settings::read(rig.settings),
                 (SacnChoice{true, 12, QStringLiteral("10.1.1.2"), 100, QStringLiteral("eth0")}));

        // Unticked: the stream ends and the choice is kept as off.
        rig.sacn.takeFrame(rampFrame(1));
        form.enabled = false;
        rig.logic.ok();
        QVERIFY(!rig.sacn.running());
        QCOMPARE(rig.socket.sent.last().data.at(112), char(0x40));
        QVERIFY(!sacn_settings::read(rig.settings).enabled);
    }

    void badInputGivesAMessageAndSendsNothing_data()
    {
        QTest::addColumn<QString>("universe");
        QTest::addColumn<QString>("priority");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("interfaceName");
        QTest::addColumn<QString>("message");
        const QString lo =
            QStringLiteral("sACN not started: the universe must be a whole number from 1 to 63999: ");
        QTest::newRow("universe 0") << "0"
                                    << "100"
                                    << ""
                                    << "" << lo + "0";
        QTest::newRow("universe 64000") << "64000"
                                        << "100"
                                        << ""
                                        << "" << lo + "64000";
        QTest::newRow("universe 1.5") << "1.5"
                                      << "100"
                                      << ""
                                      << "" << lo + "1.5";
        QTest::newRow("universe text") << "one"
                                       << "100"
                                       << ""
                                       << "" << lo + "one";
        QTest::newRow("priority 201")
            << "1"
            << "201"
            << ""
            << ""
            << "sACN not started: the priority must be a whole number from 1 to 200: 201";
        QTest::newRow("host name") << "1"
                                   << "100"
                                   << "stage-node"
                                   << ""
                                   << "sACN not started: the destination is not an IPv4 address: stage-node";
        QTest::newRow("host out of range")
            << "1"
            << "100"
            << "10.0.0.300"
            << ""
            << "sACN not started: the destination is not an IPv4 address: 10.0.0.300";
        QTest::newRow("interface gone") << "1"
                                        << "100"
                                        << ""
                                        << "wlan9"
                                        << "sACN not started: there is no network interface named wlan9";
    }
    void badInputGivesAMessageAndSendsNothing()
    {
        QFETCH(QString, universe);
        QFETCH(QString, priority);
        QFETCH(QString, host);
        QFETCH(QString, interfaceName);
        QFETCH(QString, message);
        DeviceDialogRig rig;
        rig.logic.sacnForm() = SacnForm{true, universe, host, priority, interfaceName};
        rig.logic.ok();
        QCOMPARE(rig.dialogs.messages, QStringList{message});
        QVERIFY(!rig.sacn.running());
        rig.sacn.takeFrame(rampFrame(1));
        QVERIFY(rig.socket.sent.isEmpty());
    }

    void aRealInterfaceThatIsNotThere()
    {
        MemorySettings settings;
        sacn_settings::write(settings, SacnChoice{true, 1, QString(), 100, QStringLiteral("lw-gone0")});
        QtUdpSocket socket;
        ScriptedDialogs dialogs;
        ManualClock clock;
        SacnOutput sacn(socket, dialogs, clock, settings);
        sacn.startFromSettings();
        QVERIFY(!sacn.running());
        QCOMPARE(dialogs.messages, QStringList{QStringLiteral(
                                       "sACN not started: there is no network interface named lw-gone0")});
    }

    void aFailedSendIsReportedOnce()
    {
        OutputRig rig;
        rig.socket.failing = true;
        rig.sacn->takeFrame(rampFrame(1));
        rig.sacn->takeFrame(rampFrame(2));
        QCOMPARE(rig.dialogs.messages,
                 QStringList{
                     QStringLiteral("sACN packets could not be sent to 239.255.0.1: Network unreachable")});
    }
};

QTEST_GUILESS_MAIN(TestSacn)
#include "test_sacn.moc"
