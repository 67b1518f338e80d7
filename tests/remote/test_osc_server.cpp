#include "platform/devices/LibloOscServer.h"
#include "platform/devices/OscDatagram.h"
#include "support/OscArgs.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QProcess>
#include <QTest>
#include <QUdpSocket>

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
