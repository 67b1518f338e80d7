// The web remote's server under attack over real loopback sockets, one row per attack, on a
// console as the program assembles it. After each: the operator's page still loads, a new
// WebSocket is welcomed, every place the attack took is given back, and no level moved.
#include "platform/web/QtWebRemoteServer.h"
#include "platform/SteadyClock.h"
#include "support/RawWebPeer.h"
#include "support/WebRemoteRig.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QTest>
#include <QWebSocket>
#include <memory>
#include <vector>

namespace {

// Serves this thread's events (the server lives on it) until `done` or `ms` pass.
template <typename Done> bool serveUntil(Done done, int ms = 3000)
{
    QElapsedTimer wall;
    wall.start();
    while (!done() && wall.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return done();
}

void serveFor(int ms)
{
    serveUntil([] { return false; }, ms);
}

// Short time limits, so that the slow attacks end within the test.
WebServerLimits shortLimits()
{
    WebServerLimits limits;
    limits.request = std::chrono::milliseconds(400);
    return limits;
}

QByteArray get(const QByteArray& path)
{
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

// The server's answer to one request from a fresh peer, once the server has closed.
QByteArray exchange(std::uint16_t port, const QByteArray& request, const char* from = "127.0.0.1")
{
    RawWebPeer peer(port, from);
    peer.send(request);
    serveUntil([&] { return peer.closed(); });
    return peer.received;
}

enum class Attack {
    ReconnectChurn,
    ForeignOrigins,
    LongRequestLine,
    LongHeaders,
    Body,
    PipelinedNeverRead,
    SlowRequest,
    PingFlood,
    EveryPlaceHeld,
};

struct Rig : WebRemoteRig<SteadyClock> {
    explicit Rig(WebServerLimits limits) : WebRemoteRig(limits)
    {
        console.setNumChannels(12);
        problem = turnOn();
    }
    std::uint16_t port() { return web.port(); }
    QString problem;
};

} // namespace

Q_DECLARE_METATYPE(Attack)

class TestWebServerAttacks : public QObject {
    Q_OBJECT
private slots:
    void theConsoleStaysTheOperators_data()
    {
        QTest::addColumn<Attack>("attack");
        QTest::newRow("reconnect churn") << Attack::ReconnectChurn;
        QTest::newRow("foreign origins") << Attack::ForeignOrigins;
        QTest::newRow("request line over 8 KB") << Attack::LongRequestLine;
        QTest::newRow("headers of 4 MB") << Attack::LongHeaders;
        QTest::newRow("a body") << Attack::Body;
        QTest::newRow("pipelined requests never read") << Attack::PipelinedNeverRead;
        QTest::newRow("a slow request") << Attack::SlowRequest;
        QTest::newRow("a ping flood before hello") << Attack::PingFlood;
        QTest::newRow("every place held") << Attack::EveryPlaceHeld;
    }

    void theConsoleStaysTheOperators()
    {
        QFETCH(Attack, attack);
        // Only the slow request needs a short time limit; with it the others would end by time alone.
        Rig rig(attack == Attack::SlowRequest ? shortLimits() : WebServerLimits{});
        QVERIFY2(rig.problem.isEmpty(), qPrintable(rig.problem));
        Console& console = rig.console;
        console.setCrossfader(100);
        console.updateLevels();
        const auto frame = console.dmxOut;
        const int crossfader = console.crossfader();
        const int grandMaster = console.grandMaster();
        const std::uint16_t port = rig.port();
        std::vector<std::unique_ptr<RawWebPeer>> held;

        switch (attack) {
        case Attack::ReconnectChurn:
            // Every way a connection can end, 250 times each: a page answered, a WebSocket closed
            // by its peer, an upgrade refused, a peer gone before it said anything.
            for (int i = 0; i < 1000; ++i) {
                RawWebPeer peer(port);
                switch (i % 4) {
                case 0:
                    peer.send(get("/app.js"));
                    QVERIFY(serveUntil([&] { return peer.closed(); }));
                    QVERIFY(peer.received.startsWith("HTTP/1.1 200 OK"));
                    break;
                case 1:
                    peer.send(RawWebPeer::upgradeRequest("http://127.0.0.1:" + QByteArray::number(port)));
                    QVERIFY(serveUntil([&] { return peer.upgraded(); }));
                    break;
                case 2:
                    peer.send(RawWebPeer::upgradeRequest("http://evil.example"));
                    QVERIFY(serveUntil([&] { return peer.closed(); }));
                    QVERIFY(peer.received.startsWith("HTTP/1.1 403"));
                    break;
                default:
                    break;
                }
            }
            break;
        case Attack::ForeignOrigins:
            for (const char* origin :
                 {"http://203.0.113.5:%1", "http://10.9.8.7:%1", "http://2130706433:%1",
                  "http://0x7f.0.0.1:%1", "http://127.1:%1", "http://[::ffff:127.0.0.1]:%1",
                  "http://rebind.example:%1", "http://localhost.:%1", "null", "https://127.0.0.1:%1",
                  "http://127.0.0.1:1"}) {
                const QByteArray answer = exchange(
                    port,
                    RawWebPeer::upgradeRequest(QByteArray(origin).replace("%1", QByteArray::number(port))));
                QVERIFY2(answer.startsWith("HTTP/1.1 403 Forbidden"), origin);
            }
            break;
        case Attack::LongRequestLine: {
            const QByteArray answer = exchange(port, get("/" + QByteArray(20000, 'a')));
            QVERIFY2(answer.isEmpty() || answer.startsWith("HTTP/1.1 431"), answer.left(40).constData());
            break;
        }
        case Attack::LongHeaders: {
            // Sent as fast as the server takes it: it stops reading after 8 KB and closes.
            RawWebPeer peer(port);
            peer.send("GET / HTTP/1.1\r\n");
            const QByteArray line = "X-Padding: " + QByteArray(1000, 'a') + "\r\n";
            long sent = 0;
            QVERIFY(serveUntil([&] {
                if (sent < 4 * 1024 * 1024)
                    sent += peer.send(line);
                return peer.closed();
            }));
            QVERIFY2(sent < 4 * 1024 * 1024, "the server read the whole of it");
            break;
        }
        case Attack::Body:
            QVERIFY(exchange(port, "GET / HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello")
                        .startsWith("HTTP/1.1 400"));
            QVERIFY(
                exchange(port, "GET / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n")
                    .startsWith("HTTP/1.1 400"));
            QVERIFY(exchange(port, "POST / HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello")
                        .startsWith("HTTP/1.1 405"));
            break;
        case Attack::PipelinedNeverRead: {
            // 10,000 requests for the script in one go, and nothing read back: one answer is
            // written, then the connection closes. Held open, unread, so the answer waits.
            QByteArray requests;
            for (int i = 0; i < 10000; ++i)
                requests += get("/app.js");
            held.push_back(std::make_unique<RawWebPeer>(port));
            const long sent = held.back()->send(requests);
            QVERIFY(sent > 0);
            // Its place is given back once the one answer is out, without its peer reading.
            QVERIFY(serveUntil([&] { return rig.server.openConnections() == 0; }));
            break;
        }
        case Attack::SlowRequest: {
            // A byte every 50 ms: still unfinished when the time for a request is up.
            RawWebPeer peer(port);
            const QByteArray request = get("/");
            int at = 0;
            QElapsedTimer wall;
            wall.start();
            QVERIFY(serveUntil([&] {
                if (wall.elapsed() > at * 50 && at < request.size())
                    peer.send(request.mid(at++, 1));
                return peer.closed();
            }));
            QVERIFY(peer.received.isEmpty());
            QVERIFY(at < request.size());
            break;
        }
        case Attack::PingFlood: {
            RawWebPeer peer(port);
            peer.send(RawWebPeer::upgradeRequest());
            QVERIFY(serveUntil([&] { return peer.upgraded(); }));
            const QByteArray ping = RawWebPeer::frame(QByteArray(125, 'p'), 0x9);
            long sent = 0;
            QVERIFY(serveUntil([&] {
                sent += peer.send(ping);
                return peer.closed();
            }));
            // Cut off within the allowance for a socket the console has not admitted.
            QVERIFY2(sent < 256 * 1024, qPrintable(QString::number(sent)));
            break;
        }
        case Attack::EveryPlaceHeld: {
            // Three addresses take all 32 places with requests they never finish.
            for (int i = 0; i < QtWebRemoteServer::kMostConnections; ++i) {
                const char* from = i < 12 ? "127.0.0.2" : i < 24 ? "127.0.0.3" : "127.0.0.4";
                held.push_back(std::make_unique<RawWebPeer>(port, from));
                held.back()->send("GET / HTTP/1.1\r\n");
            }
            QVERIFY(serveUntil(
                [&] { return rig.server.openConnections() == QtWebRemoteServer::kMostConnections; }));
            // A 13th from one address is turned away outright.
            RawWebPeer thirteenth(port, "127.0.0.2");
            QVERIFY(serveUntil([&] { return thirteenth.closed(); }));
            QVERIFY(thirteenth.received.isEmpty());
            break;
        }
        }

        // The operator's page loads, and a WebSocket from it is welcomed.
        const QByteArray page = exchange(port, get("/"));
        QVERIFY2(page.startsWith("HTTP/1.1 200 OK"), page.left(40).constData());
        QWebSocket device;
        QList<QByteArray> received;
        QObject::connect(&device, &QWebSocket::textMessageReceived,
                         [&](const QString& m) { received << m.toUtf8(); });
        QNetworkRequest request(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(port)));
        request.setRawHeader("Origin", "http://127.0.0.1:" + QByteArray::number(port));
        device.open(request);
        QVERIFY(serveUntil([&] { return device.state() == QAbstractSocket::ConnectedState; }));
        device.sendTextMessage(QStringLiteral("{\"type\":\"hello\"}"));
        QVERIFY(serveUntil([&] {
            return !received.isEmpty() &&
                   QJsonDocument::fromJson(received.last()).object().value("type").toString() ==
                       QLatin1String("state");
        }));
        device.close();
        held.clear();
        // Every place is given back.
        QVERIFY2(serveUntil([&] { return rig.server.openConnections() == 0; }),
                 qPrintable(QString::number(rig.server.openConnections())));
        QVERIFY(console.dmxOut == frame);
        QCOMPARE(console.crossfader(), crossfader);
        QCOMPARE(console.grandMaster(), grandMaster);
    }

    // The operator's admitted device keeps its place while an attacker keeps opening connections
    // from ever new addresses; a socket the console has not admitted is let go for a newcomer.
    void anAdmittedDeviceKeepsItsPlace()
    {
        std::vector<int> opened;
        std::vector<int> closed;
        QList<QByteArray> messages;
        QtWebRemoteServer server(web_page::folder());
        QString error;
        QVERIFY(server.start(0, false, {}, error));
        server.setHandlers({[&](int id, const QString&) { opened.push_back(id); },
                            [&](int, const QByteArray& m) { messages << m; },
                            [&](int id) { closed.push_back(id); }});
        RawWebPeer operatorDevice(server.port());
        operatorDevice.send(RawWebPeer::upgradeRequest());
        QVERIFY(serveUntil([&] { return opened.size() == 1; }));
        RawWebPeer stranger(server.port(), "127.0.0.9");
        stranger.send(RawWebPeer::upgradeRequest());
        QVERIFY(serveUntil([&] { return opened.size() == 2; }));
        server.setAdmitted(opened[0], true);

        std::vector<std::unique_ptr<RawWebPeer>> attackers;
        const auto attack = [&](int subnet) {
            for (int i = 1; i <= 40; ++i) {
                const QByteArray from = "127.0." + QByteArray::number(subnet) + '.' + QByteArray::number(i);
                attackers.push_back(std::make_unique<RawWebPeer>(server.port(), from.constData()));
                attackers.back()->send("GET / HTTP/1.1\r\n");
                serveFor(2);
            }
            serveFor(50);
        };
        attack(1);
        QCOMPARE(server.openConnections(), QtWebRemoteServer::kMostConnections);
        QVERIFY(stranger.closed());
        QCOMPARE(closed, std::vector<int>{opened[1]});
        QVERIFY(!operatorDevice.closed());
        // Still heard, and still sent to.
        operatorDevice.send(RawWebPeer::frame("go"));
        QVERIFY(serveUntil([&] { return messages.size() == 1; }));
        server.send(opened[0], "{}");
        QVERIFY(serveUntil([&] {
            operatorDevice.drain();
            return operatorDevice.received.endsWith("{}");
        }));

        // Once it is no longer admitted it is like any other.
        server.setAdmitted(opened[0], false);
        attack(2);
        QVERIFY(serveUntil([&] { return operatorDevice.closed(); }));
        QCOMPARE(closed.size(), std::size_t(2));
    }

    // A peer that sends pings but never reads the answers is cut off before they pile up.
    void aPeerThatDoesNotReadIsCutOff()
    {
        WebServerLimits limits;
        limits.notAdmitted = limits.admitted; // so that the allowance is not what stops it
        QtWebRemoteServer server(web_page::folder(), limits);
        QString error;
        QVERIFY(server.start(0, false, {}, error));
        int id = 0;
        server.setHandlers({[&](int opened, const QString&) { id = opened; }, {}, {}});
        RawWebPeer peer(server.port());
        peer.send(RawWebPeer::upgradeRequest());
        QVERIFY(serveUntil([&] { return id != 0; }));
        // The server sends; nobody reads. The system's buffers fill first, then the server's.
        const QByteArray update(4000, 'u');
        int sent = 0;
        QVERIFY(serveUntil(
            [&] {
                server.send(id, update);
                ++sent;
                return server.openConnections() == 0;
            },
            10000));
        QVERIFY(sent > 0);
    }
};

QTEST_MAIN(TestWebServerAttacks)
#include "test_server_attacks.moc"
