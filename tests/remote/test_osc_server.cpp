#include "platform/devices/LibloOscServer.h"
#include "platform/OscSenderRate.h"
#include "platform/devices/OscDatagram.h"
#include "support/OscArgs.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>
#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <set>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Everything the server has received within a few seconds once `count` messages are in.
std::vector<OscMessage> receiveAtLeast(OscServer& server, std::size_t count)
{
    std::vector<OscMessage> all;
    (void)QTest::qWaitFor(
        [&] {
            bool more = false;
            for (OscMessage& m : server.takeReceived(1000, more))
                all.push_back(std::move(m));
            return all.size() >= count;
        },
        5000);
    return all;
}

// This machine's first IPv4 address that is not loopback: a sender the filter does not let in
// by itself. Empty when the machine has none.
QString networkAddress()
{
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            return a.toString();
    return {};
}

QByteArray goDatagram()
{
    return osc_datagram::encode({"/lanternworks/go", {}, {}, 0});
}

// A UDP port nobody uses right now.
std::uint16_t sparePort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

// liblo's oscdump listening on a port of its own: a standard OSC reader.
struct OscDump {
    QProcess process;
    std::uint16_t port = sparePort();
    bool start()
    {
        process.start("oscdump", {"-L", QString::number(port)});
        if (!process.waitForStarted(5000))
            return false;
        // Listening once its socket is bound.
        return QTest::qWaitFor(
            [&] {
                QUdpSocket probe;
                return !probe.bind(QHostAddress::LocalHost, port);
            },
            5000);
    }
    // Its lines once `count` are in (or a few seconds have passed).
    QStringList lines(int count)
    {
        QStringList got;
        (void)QTest::qWaitFor(
            [&] {
                while (process.canReadLine())
                    got << QString::fromUtf8(process.readLine()).trimmed();
                process.waitForReadyRead(50);
                return got.size() >= count;
            },
            10000);
        return got;
    }
    ~OscDump()
    {
        process.kill();
        process.waitForFinished(5000);
    }
};

} // namespace

// The OSC server over real UDP on this machine: oscsend and hand-built datagrams in, replies out
// from the server's own port, senders filtered, restarts and stops clean.
class TestOscServer : public QObject {
    Q_OBJECT
private slots:
    void oscsendReachesTheOwnersThread()
    {
        LibloOscServer server;
        int wakeUps = 0;
        server.setArrivalHandler([&] { ++wakeUps; });
        QString error;
        QVERIFY2(server.start(0, false, {}, error), qPrintable(error));
        QVERIFY(server.running() && server.boundPort() != 0);

        const int exitCode =
            QProcess::execute("oscsend", {"localhost", QString::number(server.boundPort()),
                                          "/lanternworks/chan/3", "ifs", "50", "0.5", "25.5"});
        QCOMPARE(exitCode, 0);
        QTRY_COMPARE(wakeUps, 1);
        const std::vector<OscMessage> got = receiveAtLeast(server, 1);
        QCOMPARE(got.size(), std::size_t(1));
        QCOMPARE(got[0].path, QString("/lanternworks/chan/3"));
        QCOMPARE(got[0].arguments, oscArgs("i:50|f:0.5|s:25.5"));
        QCOMPARE(got[0].host, QString("127.0.0.1"));
        QVERIFY(got[0].port != 0);
        QCOMPARE(server.takeDropped(), std::size_t(0));
    }

    // A burst costs the owner one wake-up, however many messages it brings; they come in order.
    // Datagrams that are not OSC are counted, never delivered, and do not stop the good ones.
    void burstsAndBadDatagrams()
    {
        LibloOscServer server;
        int wakeUps = 0;
        server.setArrivalHandler([&] { ++wakeUps; });
        QString error;
        QVERIFY(server.start(0, false, {}, error));
        QUdpSocket client;
        QVERIFY(client.bind(QHostAddress::LocalHost, 0));
        const QList<QByteArray> bad{QByteArray(), QByteArray("garbage"), QByteArray("/lanternworks/go"),
                                    QByteArray(2000, '\xff'), QByteArray("#bundle\0\0\0\0\0", 12)};
        for (const QByteArray& datagram : bad)
            client.writeDatagram(datagram, QHostAddress::LocalHost, server.boundPort());
        for (int i = 1; i <= 20; ++i)
            client.writeDatagram(
                osc_datagram::encode({"/lanternworks/chan/1", {OscArgument::ofInt(i)}, {}, 0}),
                QHostAddress::LocalHost, server.boundPort());
        // Nothing is taken yet: however many arrive meanwhile, the one wake-up stands for all.
        QTRY_COMPARE(wakeUps, 1);
        QTest::qWait(100);
        QCOMPARE(wakeUps, 1);
        const std::vector<OscMessage> got = receiveAtLeast(server, 20);
        QCOMPARE(got.size(), std::size_t(20));
        for (int i = 0; i < 20; ++i) {
            QCOMPARE(got[i].arguments.front().integer, i + 1);
            QCOMPARE(got[i].port, client.localPort());
        }
        QCOMPARE(server.takeDropped(), std::size_t(bad.size())); // they came first, on one socket
    }

    // Replies leave from the server's port, so that a client's firewall or app sees the console
    // answer from where it sent.
    void repliesComeFromTheServersPort()
    {
        LibloOscServer server;
        QString error;
        QVERIFY(server.start(0, false, {}, error));
        QUdpSocket client;
        QVERIFY(client.bind(QHostAddress::LocalHost, 0));
        server.send({"/lanternworks/gm", {OscArgument::ofFloat(0.5)}, "127.0.0.1", client.localPort()});
        server.send({"/lanternworks/gm", {}, "not an address", client.localPort()}); // goes nowhere
        QTRY_VERIFY(client.hasPendingDatagrams());
        const QNetworkDatagram reply = client.receiveDatagram();
        QCOMPARE(reply.senderPort(), int(server.boundPort()));
        const auto decoded = osc_datagram::decode(reply.data());
        QVERIFY(decoded && decoded->size() == 1);
        QCOMPARE(decoded->front().path, QString("/lanternworks/gm"));
        QCOMPARE(decoded->front().arguments, oscArgs("f:0.5"));
        QTest::qWait(50);
        QVERIFY(!client.hasPendingDatagrams());
    }

    // On localhost only, nothing from the network reaches the console; with the network allowed,
    // only the listed senders (and loopback) do.
    void sendersOnTheNetwork_data()
    {
        QTest::addColumn<bool>("allowNetwork");
        QTest::addColumn<QString>("allowed"); // "@" stands for this machine's network address
        QTest::addColumn<bool>("reaches");
        QTest::newRow("localhost only") << false << "@" << false;
        QTest::newRow("network, not listed") << true << "10.9.8.7" << false;
        QTest::newRow("network, listed") << true << "10.9.8.7, @" << true;
        QTest::newRow("network, subnet listed") << true << "@/24" << true;
    }
    void sendersOnTheNetwork()
    {
        QFETCH(bool, allowNetwork);
        QFETCH(QString, allowed);
        QFETCH(bool, reaches);
        const QString address = networkAddress();
        if (address.isEmpty())
            QSKIP("this machine has no IPv4 address beside loopback to send from");
        LibloOscServer server;
        QString error;
        QVERIFY2(server.start(0, allowNetwork, allowed.replace("@", address), error), qPrintable(error));
        QUdpSocket stranger;
        QVERIFY(stranger.bind(QHostAddress(address), 0));
        stranger.writeDatagram(goDatagram(), QHostAddress(address), server.boundPort());
        QUdpSocket local;
        local.writeDatagram(goDatagram(), QHostAddress::LocalHost, server.boundPort()); // loopback: always
        const std::vector<OscMessage> got = receiveAtLeast(server, reaches ? 2 : 1);
        QTest::qWait(50);
        bool more = false;
        QCOMPARE(got.size() + server.takeReceived(10, more).size(), std::size_t(reaches ? 2 : 1));
        QCOMPARE(server.takeDropped(), std::size_t(allowNetwork && !reaches ? 1 : 0));
    }

    void startErrors()
    {
        LibloOscServer server;
        QString error;
        QVERIFY(!server.start(0, true, "10.0.0.300", error));
        QCOMPARE(error, QString("\"10.0.0.300\" is not an IPv4 address or subnet such as 192.168.1.20 or "
                                "192.168.1.0/24."));
        QVERIFY(!server.running());

        QUdpSocket taken;
        QVERIFY(taken.bind(QHostAddress::LocalHost, 0));
        QVERIFY(!server.start(taken.localPort(), false, {}, error));
        QCOMPARE(
            error,
            QStringLiteral("OSC port %1 cannot be opened: Address already in use").arg(taken.localPort()));
        QVERIFY(!server.running());
        QCOMPARE(server.boundPort(), std::uint16_t(0));

        // A list nobody uses (the network is not allowed) is no reason to stay off.
        QVERIFY2(server.start(0, false, "10.0.0.300", error), qPrintable(error));
    }

    // The operator changes the port: the old one closes, the new one answers, and nothing of the
    // old run is delivered in the new one.
    void restartsOnANewPort()
    {
        LibloOscServer server;
        int wakeUps = 0;
        server.setArrivalHandler([&] { ++wakeUps; });
        QString error;
        QVERIFY(server.start(0, false, {}, error));
        const std::uint16_t first = server.boundPort();
        QUdpSocket client;
        client.writeDatagram(goDatagram(), QHostAddress::LocalHost, first);
        QTRY_COMPARE(wakeUps, 1); // the old run queued it; nobody took it

        QUdpSocket reuse;
        QVERIFY(server.start(0, false, {}, error));
        QVERIFY(server.running() && server.boundPort() != first);
        QVERIFY(reuse.bind(QHostAddress::LocalHost, first)); // the old port is free again
        bool more = true;
        QVERIFY(server.takeReceived(10, more).empty());
        QVERIFY(!more);

        client.writeDatagram(goDatagram(), QHostAddress::LocalHost, server.boundPort());
        QCOMPARE(receiveAtLeast(server, 1).size(), std::size_t(1));

        server.stop();
        QVERIFY(!server.running());
        QCOMPARE(server.boundPort(), std::uint16_t(0));
        server.stop();                           // twice is harmless
        server.send({"/x", {}, "127.0.0.1", 9}); // and sending while stopped does nothing
    }

    // A change of 512 channels (a crossfade's step) reaches a client whole, in OSC bundles of at
    // most 1400 bytes (one Ethernet frame each) that a standard OSC reader takes apart.
    void feedbackGoesInBundles()
    {
        LibloOscServer server;
        QString error;
        QVERIFY(server.start(0, false, {}, error));
        QUdpSocket client;
        QVERIFY(client.bind(QHostAddress::LocalHost, 0));
        const auto stepTo = [](std::uint16_t port) {
            std::vector<OscMessage> step{
                {"/lanternworks/xfade", {OscArgument::ofFloat(0.5)}, "127.0.0.1", port}};
            for (int n = 1; n <= 512; ++n)
                step.push_back({QStringLiteral("/lanternworks/live/%1").arg(n),
                                {OscArgument::ofFloat(0.25)},
                                "127.0.0.1",
                                port});
            return step;
        };
        const std::vector<OscMessage> step = stepTo(client.localPort());
        server.sendAll(step);
        std::vector<OscMessage> got;
        int datagrams = 0;
        QTRY_VERIFY([&] {
            while (client.hasPendingDatagrams()) {
                const QNetworkDatagram datagram = client.receiveDatagram();
                ++datagrams;
                if (datagram.data().size() > LibloOscServer::kLargestDatagram ||
                    !datagram.data().startsWith("#bundle"))
                    return true; // fails below
                const auto messages = osc_datagram::decode(datagram.data());
                if (messages)
                    got.insert(got.end(), messages->begin(), messages->end());
            }
            return got.size() >= step.size();
        }());
        QCOMPARE(datagrams, 14); // 513 messages of 36 bytes each in a bundle, 38 a bundle
        QCOMPARE(got.size(), step.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            QCOMPARE(got[i].path, step[i].path);
            QCOMPARE(got[i].arguments, step[i].arguments);
        }

        // liblo's oscdump reads the same bundles, every message of them.
        OscDump dump;
        QVERIFY(dump.start());
        server.sendAll(stepTo(dump.port));
        const QStringList lines = dump.lines(513);
        QCOMPARE(lines.size(), 513);
        std::set<QString> paths;
        for (const QString& line : lines) {
            const QStringList fields = line.split(' '); // time tag, path, type, value
            QVERIFY2(fields.size() == 4 && fields[2] == "f", qPrintable(line));
            paths.insert(fields[1]);
        }
        QCOMPARE(paths.size(), std::size_t(513));

        // Messages to different clients never share a datagram, and a single one goes plain.
        QUdpSocket other;
        QVERIFY(other.bind(QHostAddress::LocalHost, 0));
        server.sendAll(
            {{"/lanternworks/gm", {OscArgument::ofFloat(1)}, "127.0.0.1", other.localPort()},
             {"/lanternworks/blackout", {OscArgument::ofInt(1)}, "127.0.0.1", client.localPort()}});
        QTRY_VERIFY(other.hasPendingDatagrams() && client.hasPendingDatagrams());
        QCOMPARE(other.receiveDatagram().data(),
                 osc_datagram::encode({"/lanternworks/gm", {OscArgument::ofFloat(1)}, {}, 0}));
        QCOMPARE(client.receiveDatagram().data(),
                 osc_datagram::encode({"/lanternworks/blackout", {OscArgument::ofInt(1)}, {}, 0}));
    }

    // One sender floods the port while another presses Go. The flood is held to
    // its rate, and the Go is neither dropped nor queued behind it: it is taken in the first batch
    // after it came (the console takes 64 messages a wake-up), within 50 ms on a quiet machine; the
    // bound asserted leaves room for a loaded one.
    void aFloodDoesNotCrowdOutAGo()
    {
        constexpr std::size_t kBatch = 64;
        LibloOscServer server;
        QElapsedTimer clock;
        clock.start();
        struct Take {
            qint64 atNs;
            std::vector<OscMessage> messages;
        };
        std::vector<Take> takes;
        std::function<void()> takeBatch = [&] {
            bool more = false;
            std::vector<OscMessage> batch = server.takeReceived(kBatch, more);
            takes.push_back({clock.nsecsElapsed(), std::move(batch)});
            if (more)
                QTimer::singleShot(0, takeBatch);
        };
        server.setArrivalHandler([&] { takeBatch(); });
        QString error;
        QVERIFY(server.start(0, false, {}, error));
        const std::uint16_t port = server.boundPort();

        std::atomic<bool> stop{false};
        std::atomic<long> flooded{0};
        std::thread flooder([&] {
            const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(port);
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            const QByteArray level =
                osc_datagram::encode({"/lanternworks/chan/1", {OscArgument::ofFloat(0.5)}, {}, 0});
            // Some 10 000 a second, ten times a sender's rate: as much as a tablet's Wi-Fi carries,
            // without also overflowing the kernel's socket buffer, which would drop the Go before
            // the console ever saw it.
            while (!stop) {
                for (int i = 0; i < 10; ++i)
                    ::sendto(fd, level.constData(), std::size_t(level.size()), 0,
                             reinterpret_cast<sockaddr*>(&to), sizeof to);
                flooded += 10;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ::close(fd);
        });
        QTest::qWait(1000); // the flood under way: its burst spent, the inbox at its fullest
        QUdpSocket tablet;
        QVERIFY(tablet.bind(QHostAddress::LocalHost, 0));
        const qint64 sentNs = clock.nsecsElapsed();
        tablet.writeDatagram(goDatagram(), QHostAddress::LocalHost, port);
        const auto goAt = [&]() -> std::optional<std::pair<std::size_t, std::size_t>> {
            for (std::size_t t = 0; t < takes.size(); ++t)
                for (std::size_t m = 0; m < takes[t].messages.size(); ++m)
                    if (takes[t].messages[m].path == "/lanternworks/go")
                        return std::make_pair(t, m);
            return std::nullopt;
        };
        (void)QTest::qWaitFor([&] { return goAt().has_value(); }, 5000);
        QTest::qWait(200); // the flood goes on a little after the Go
        stop = true;
        flooder.join();

        const auto go = goAt();
        QVERIFY2(go, "the Go was dropped");
        QCOMPARE(takes[go->first].messages[go->second].port, tablet.localPort());
        const qint64 tookMs = (takes[go->first].atNs - sentNs) / 1000000;
        // Flood messages taken between the Go's sending and the Go: at most one batch's worth.
        std::size_t aheadOfGo = go->second;
        for (std::size_t t = 0; t < go->first; ++t)
            if (takes[t].atNs > sentNs)
                aheadOfGo += takes[t].messages.size();
        std::size_t floodTaken = 0;
        for (const Take& take : takes)
            floodTaken += take.messages.size();
        const QByteArray what =
            QStringLiteral("Go taken after %1 ms behind %2 flood messages; %3 of %4 flood "
                           "messages taken in all")
                .arg(tookMs)
                .arg(aheadOfGo)
                .arg(floodTaken - 1)
                .arg(flooded.load())
                .toUtf8();
        qInfo("%s", what.constData());
        QVERIFY2(aheadOfGo < kBatch, what.constData());
        QVERIFY2(tookMs < 500, what.constData());
        // The flood was held to its sender's rate (1.2 s and more of it, plus its burst).
        const double floodSeconds = double(clock.nsecsElapsed()) / 1e9;
        QVERIFY2(floodTaken <= OscSenderRate::kBurst + OscSenderRate::kPerSecond * floodSeconds + 1,
                 what.constData());
        QVERIFY(server.takeDropped() > 0);
    }

    // A server destroyed while datagrams pour in stops its thread and delivers nothing late.
    void destroyedWhileBusy()
    {
        int wakeUps = 0;
        std::uint16_t port = 0;
        QUdpSocket client;
        {
            LibloOscServer server;
            server.setArrivalHandler([&] { ++wakeUps; });
            QString error;
            QVERIFY(server.start(0, false, {}, error));
            port = server.boundPort();
            for (int i = 0; i < 200; ++i)
                client.writeDatagram(goDatagram(), QHostAddress::LocalHost, port);
        }
        QTest::qWait(50);
        QCOMPARE(wakeUps, 0); // the wake-up was queued to the server's own context, which went with it
    }
};

QTEST_MAIN(TestOscServer)
#include "test_osc_server.moc"
