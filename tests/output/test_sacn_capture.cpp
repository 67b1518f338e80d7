#include "output/SacnOutput.h"
#include "output/SacnSettings.h"
#include "platform/devices/QtUdpSocket.h"
#include "support/ManualClock.h"
#include "support/MemorySettings.h"
#include "support/ScriptedDialogs.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

// Real sACN packets on the loopback interface, captured and decoded by Wireshark's ACN dissector:
// what a receiver on the network makes of them.
namespace {

quint16 sparePort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

DmxFrame frameOf(int seed)
{
    DmxFrame frame{};
    for (int i = 0; i < kDmxSlots; ++i)
        frame[std::size_t(i)] = std::uint8_t(i * seed + seed);
    return frame;
}

// One decoded data or discovery packet.
struct Decoded {
    QString destination, universe, priority, sequence, sourceName, cid, options;
    DmxFrame levels{};
    bool hasLevels = false;
};

// "    1  2 ... ,001-020: 00 01 ... | 0A ... ,020-040: ..." to the 512 levels.
bool parseSlots(const QString& text, DmxFrame& levels)
{
    const QStringList lines = text.split(QLatin1Char(','));
    int slot = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString bytes = lines[i].section(QLatin1Char(':'), 1);
        for (const QString& token : bytes.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (token == QLatin1String("|"))
                continue;
            bool ok = false;
            const int value = token.toInt(&ok, 16);
            if (!ok || slot >= kDmxSlots)
                return false;
            levels[std::size_t(slot++)] = std::uint8_t(value);
        }
    }
    return slot == kDmxSlots;
}

class Capture {
public:
    explicit Capture(quint16 port) : port_(port) {}
    ~Capture()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    // False when capturing on loopback is not possible here.
    bool start()
    {
        process_.setProgram(QStandardPaths::findExecutable(QStringLiteral("tshark")));
        process_.setArguments({QStringLiteral("-i"), QStringLiteral("lo"), QStringLiteral("-f"),
                               QStringLiteral("udp port %1").arg(port_), QStringLiteral("-w"), file()});
        process_.start();
        if (!process_.waitForStarted(10000))
            return false;
        QByteArray said;
        process_.setReadChannel(QProcess::StandardError);
        // "Capturing on" comes as the capture is set up; packets are caught from "Capture started".
        while (!said.contains("Capture started") && process_.waitForReadyRead(20000))
            said += process_.readAllStandardError();
        return said.contains("Capture started");
    }
    QList<Decoded> stopAndDecode()
    {
        QTest::qWait(500); // the last packets reach the capture file
        process_.terminate();
        process_.waitForFinished(10000);
        QProcess decode;
        decode.start(process_.program(), {QStringLiteral("-r"),
                                          file(),
                                          QStringLiteral("--enable-heuristic"),
                                          QStringLiteral("acn"),
                                          QStringLiteral("-o"),
                                          QStringLiteral("acn.dmx_enable:TRUE"),
                                          QStringLiteral("-o"),
                                          QStringLiteral("acn.dmx_display_zeros:TRUE"),
                                          QStringLiteral("-o"),
                                          QStringLiteral("acn.dmx_display_leading_zeros:TRUE"),
                                          QStringLiteral("-T"),
                                          QStringLiteral("fields"),
                                          QStringLiteral("-E"),
                                          QStringLiteral("separator=|"),
                                          QStringLiteral("-e"),
                                          QStringLiteral("ip.dst"),
                                          QStringLiteral("-e"),
                                          QStringLiteral("acn.dmx.universe"),
                                          QStringLiteral("-e"),
                                          QStringLiteral("acn.dmx.priority"),
                                          QStringLiteral("-e"),
                                          QStringLiteral("acn.dmx.seq_number"),
                                          QStringLiteral("-e"),
                                          QStringLiteral("acn.dmx.source_name"),
                                          QStringLiteral("-e"),
                                          QStringLiteral("acn.cid"),
                                          QStringLiteral("-e"),
                                          QStringLiteral("acn.dmx.options"),
                                          QStringLiteral("-e"),
                                          QStringLiteral("acn.dmx.data")});
        decode.waitForFinished(60000);
        QList<Decoded> packets;
        for (const QString& line :
             QString::fromUtf8(decode.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            // The slot text holds '|' too: the first seven fields come first.
            const QStringList f = line.split(QLatin1Char('|'));
            if (f.size() < 8)
                continue;
            Decoded d{f[0], f[1], f[2], f[3], f[4], f[5], f[6]};
            d.hasLevels = parseSlots(f.mid(7).join(QLatin1Char('|')), d.levels);
            packets << d;
        }
        return packets;
    }

private:
    QString file() const { return dir_.filePath(QStringLiteral("sacn.pcapng")); }
    quint16 port_;
    QTemporaryDir dir_;
    QProcess process_;
};

// One run of the console's sACN output: the frames given, each followed by `idleMs` of
// unchanged output ticks, then the output stopped.
void runOutput(MemorySettings& settings, const SacnChoice& choice, quint16 port,
               const QList<DmxFrame>& frames, int idleMs)
{
    sacn_settings::write(settings, choice);
    QtUdpSocket socket;
    ScriptedDialogs dialogs;
    ManualClock clock;
    SacnOutput sacn(socket, dialogs, clock, settings, QStringLiteral("Lanternworks on capture"), port);
    sacn.startFromSettings();
    QVERIFY2(sacn.running(), qPrintable(dialogs.messages.join(QLatin1Char('\n'))));
    for (const DmxFrame& frame : frames)
        for (int t = 0; t < idleMs; t += 50) {
            sacn.takeFrame(frame);
            clock.advance(50);
        }
    sacn.stop();
    QVERIFY(dialogs.messages.isEmpty());
}

} // namespace

class TestSacnCapture : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("tshark")).isEmpty())
            QSKIP("tshark is not installed");
    }

    void decodedByWireshark()
    {
        const quint16 port = sparePort();
        Capture capture(port);
        if (!capture.start())
            QSKIP("cannot capture on the loopback interface here");

        MemorySettings settings;
        const QList<DmxFrame> frames{frameOf(3), frameOf(5)};
        SacnChoice unicast{true, 7, QStringLiteral("127.0.0.1"), 150, QStringLiteral("lo")};
        runOutput(settings, unicast, port, frames, 2000);
        SacnChoice multicast{true, 7, QString(), 150, QStringLiteral("lo")};
        runOutput(settings, multicast, port, {frameOf(9)}, 50);
        const QList<Decoded> packets = capture.stopAndDecode();

        QList<Decoded> unicastData, multicastData;
        int discovery = 0;
        for (const Decoded& d : packets) {
            if (d.destination == QLatin1String("239.255.250.214"))
                ++discovery;
            else if (d.destination == QLatin1String("127.0.0.1"))
                unicastData << d;
            else if (d.destination == QLatin1String("239.255.0.7"))
                multicastData << d;
        }
        QCOMPARE(discovery, 2); // one as each run starts
        // Per frame: at once, then after 900 and 1800 ms of idle ticks; then three terminated.
        QCOMPARE(unicastData.size(), 3 + 3 + 3);
        const QString cid = unicastData.first().cid;
        QVERIFY(!cid.isEmpty());
        for (int i = 0; i < unicastData.size(); ++i) {
            const Decoded& d = unicastData[i];
            QCOMPARE(d.universe, QStringLiteral("7"));
            QCOMPARE(d.priority, QStringLiteral("150"));
            QCOMPARE(d.sequence, QString::number(i));
            QCOMPARE(d.sourceName, QStringLiteral("Lanternworks on capture"));
            QCOMPARE(d.cid, cid);
            QVERIFY(d.hasLevels);
            QCOMPARE(d.levels, frames[i < 3 ? 0 : 1]);
            QCOMPARE(d.options, QString::number(i >= 6 ? 0x40 : 0));
        }
        // The second run: the same CID from the settings store, to the universe's multicast group.
        QCOMPARE(multicastData.size(), 1 + 3);
        for (const Decoded& d : multicastData) {
            QCOMPARE(d.cid, cid);
            QCOMPARE(d.levels, frameOf(9));
        }
    }
};

QTEST_GUILESS_MAIN(TestSacnCapture)
#include "test_sacn_capture.moc"
