// The web remote's server over real loopback sockets: the page's own files and nothing else, only
// WebSockets from its own pages, and the bounds on connections and message sizes. Then the web
// remote on a console behind it: bad messages ask nothing and leave the device connected.
#include "engine/Console.h"
#include "platform/SteadyClock.h"
#include "platform/web/QtWebRemoteServer.h"
#include "playback/RunConsole.h"
#include "submasters/SubmasterBank.h"
#include "support/ManualClock.h"
#include "support/MemorySettings.h"
#include "support/ScriptedDialogs.h"
#include "support/WebRemoteRig.h"
#include "webremote/WebPage.h"
#include "windows/WebRemote.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QWebSocket>
#include <memory>
#include <vector>

namespace {

QByteArray j(const char* text) { return QByteArray(text).replace('\'', '"'); }

// Waits, serving this thread's events (the server lives on it), until `done` or about 3 s.
template <typename Done>
bool waitFor(Done done)
{
    for (int i = 0; i < 300 && !done(); ++i)
        QTest::qWait(10);
    return done();
}

// One raw HTTP exchange: the status line of the answer, or empty when the server closed.
QByteArray statusOf(std::uint16_t port, const QByteArray& request, QByteArray* whole = nullptr,
                    const QHostAddress& server = QHostAddress(QHostAddress::LocalHost))
{
    QTcpSocket socket;
    socket.connectToHost(server, port);
    if (!waitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }))
        return "no connection";
    socket.write(request);
    QByteArray answer;
    waitFor([&] {
        answer += socket.readAll();
        const qsizetype end = answer.indexOf("\r\n\r\n");
        if (socket.state() != QAbstractSocket::ConnectedState)
            return true;
        if (end < 0)
            return false;
        const qsizetype at = answer.indexOf("Content-Length: ");
        const int length = at < 0 ? 0 : answer.mid(at + 16, answer.indexOf("\r\n", at) - at - 16).toInt();
        return answer.size() >= end + 4 + length;
    });
    if (whole)
        *whole = answer;
    return answer.left(answer.indexOf("\r\n"));
}

// A WebSocket client, opened and waited for; `open` tells whether the server kept it.
struct Client {
    Client(std::uint16_t port, const QString& path = QStringLiteral("/ws"), const QByteArray& origin = {})
    {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString& m) { received << m.toUtf8(); });
        QNetworkRequest request(QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(port).arg(path)));
        if (!origin.isEmpty())
            request.setRawHeader("Origin", origin);
        socket.open(request);
        QTRY_VERIFY_WITH_TIMEOUT(socket.state() != QAbstractSocket::ConnectingState &&
                                     socket.state() != QAbstractSocket::HostLookupState,
                                 3000);
        // A refused socket is closed right after the handshake.
        QTest::qWait(100);
    }
    bool open() const { return socket.state() == QAbstractSocket::ConnectedState; }
    QWebSocket socket;
    QList<QByteArray> received;
};

QString typeOf(const QByteArray& message) { return QJsonDocument::fromJson(message).object().value("type").toString(); }

// A console of 12 channels with the web remote on, on this computer only, on a free port.
template <typename ClockType>
struct WebConsole : WebRemoteRig<ClockType> {
    WebConsole()
    {
        this->console.setNumChannels(12);
        problem = this->turnOn();
    }
    // The client says hello and has its first state.
    bool admit(Client& client)
    {
        client.socket.sendTextMessage(QStringLiteral("{\"type\":\"hello\"}"));
        const bool ok = QTest::qWaitFor(
            [&] { return !client.received.isEmpty() && typeOf(client.received.last()) == QStringLiteral("state"); });
        client.received.clear();
        return ok;
    }
    QString problem;
};

} // namespace

class TestWebServer : public QObject {
    Q_OBJECT
private slots:
    void onlyThePageIsServed_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("status");
        const auto get = [](const char* path) { return QByteArray("GET ") + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"; };
        QTest::newRow("page") << get("/") << QByteArray("HTTP/1.1 200 OK");
        QTest::newRow("index by name") << get("/index.html") << QByteArray("HTTP/1.1 200 OK");
        QTest::newRow("script") << get("/app.js") << QByteArray("HTTP/1.1 200 OK");
        QTest::newRow("plan script") << get("/plan.js") << QByteArray("HTTP/1.1 200 OK");
        QTest::newRow("style") << get("/style.css") << QByteArray("HTTP/1.1 200 OK");
        QTest::newRow("query ignored") << get("/app.js?v=2") << QByteArray("HTTP/1.1 200 OK");
        QTest::newRow("unknown file") << get("/favicon.ico") << QByteArray("HTTP/1.1 404 Not Found");
        QTest::newRow("another resource") << get("/../help/contents.htm") << QByteArray("HTTP/1.1 404 Not Found");
        QTest::newRow("escaped dots") << get("/%2e%2e/%2e%2e/etc/passwd") << QByteArray("HTTP/1.1 404 Not Found");
        QTest::newRow("resource path") << get("/:/webremote/app.js") << QByteArray("HTTP/1.1 404 Not Found");
        QTest::newRow("socket path as a page") << get("/ws") << QByteArray("HTTP/1.1 404 Not Found");
        QTest::newRow("post") << QByteArray("POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\nhi")
                              << QByteArray("HTTP/1.1 405 Method Not Allowed");
        QTest::newRow("not HTTP") << QByteArray("HELLO THERE\r\n\r\n") << QByteArray("HTTP/1.1 400 Bad Request");
    }

    void onlyThePageIsServed()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, status);
        QtWebRemoteServer server(web_page::folder());
        QString error;
        QVERIFY2(server.start(0, false, {}, error), qPrintable(error));
        QByteArray whole;
        QCOMPARE(statusOf(server.port(), request, &whole), status);
        if (status.contains("200")) {
            QVERIFY(whole.contains("Content-Security-Policy: default-src 'self'"));
            QVERIFY(whole.contains("X-Content-Type-Options: nosniff"));
        }
        // The server is still there for the next one.
        QCOMPARE(statusOf(server.port(), "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"), QByteArray("HTTP/1.1 200 OK"));
    }

    void socketsOnlyFromTheConsolesOwnPages_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("origin"); // %1 is the server's port
        QTest::addColumn<bool>("kept");
        QTest::newRow("a program, no origin") << "/ws" << QByteArray() << true;
        QTest::newRow("the page on 127.0.0.1") << "/ws" << QByteArray("http://127.0.0.1:%1") << true;
        QTest::newRow("the page on localhost") << "/ws" << QByteArray("http://localhost:%1") << true;
        QTest::newRow("the page on 127.0.0.1 spelt short") << "/ws" << QByteArray("http://127.1:%1") << false;
        QTest::newRow("another address") << "/ws" << QByteArray("http://192.168.1.50:%1") << false;
        QTest::newRow("another site") << "/ws" << QByteArray("http://evil.example") << false;
        QTest::newRow("a name that could point here") << "/ws" << QByteArray("http://rebind.example:%1") << false;
        QTest::newRow("another port") << "/ws" << QByteArray("http://127.0.0.1:1") << false;
        QTest::newRow("a file") << "/ws" << QByteArray("null") << false;
        QTest::newRow("another path") << "/socket" << QByteArray() << false;
    }

    void socketsOnlyFromTheConsolesOwnPages()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, origin);
        QFETCH(bool, kept);
        QtWebRemoteServer server(web_page::folder());
        QString error;
        QVERIFY(server.start(0, false, {}, error));
        std::vector<int> opened;
        server.setHandlers({[&](int id, const QString&) { opened.push_back(id); }, {}, {}});
        Client client(server.port(), path, QByteArray(origin).replace("%1", QByteArray::number(server.port())));
        QCOMPARE(client.open(), kept);
        QCOMPARE(opened.size(), kept ? std::size_t(1) : std::size_t(0));
        QCOMPARE(server.takeRefused() > 0, !kept);
    }

    void messagesAreHandedOnAndOversizedOnesCloseTheSocket()
    {
        QtWebRemoteServer server(web_page::folder());
        QString error;
        QVERIFY(server.start(0, false, {}, error));
        QList<QByteArray> messages;
        int closed = 0;
        server.setHandlers({[](int, const QString&) {}, [&](int, const QByteArray& m) { messages << m; },
                            [&](int) { ++closed; }});
        Client client(server.port());
        QVERIFY(client.open());
        client.socket.sendTextMessage(QString(5000, 'x')); // over what the console reads, under the socket's bound
        QTRY_COMPARE(messages.size(), 1);
        QCOMPARE(messages[0].size(), 5000);
        client.socket.sendTextMessage(QString(int(QtWebRemoteServer::kLargestMessage) + 1, 'x'));
        QTRY_COMPARE(closed, 1);
        QCOMPARE(messages.size(), 1);
    }

    void aFloodOfConnectionsIsBounded()
    {
        QtWebRemoteServer server(web_page::folder());
        QString error;
        QVERIFY(server.start(0, false, {}, error));
        std::vector<std::unique_ptr<QTcpSocket>> sockets;
        for (int i = 0; i < QtWebRemoteServer::kMostConnections + 10; ++i) {
            sockets.push_back(std::make_unique<QTcpSocket>());
            sockets.back()->connectToHost(QHostAddress::LocalHost, server.port());
        }
        QTest::qWait(500);
        int open = 0;
        for (const auto& s : sockets)
            open += s->state() == QAbstractSocket::ConnectedState ? 1 : 0;
        // One address may hold only kMostPerPeer of them.
        QCOMPARE(open, QtWebRemoteServer::kMostPerPeer);
        QCOMPARE(server.takeRefused(), std::size_t(sockets.size() - QtWebRemoteServer::kMostPerPeer));
        // Once they go, there is room again.
        sockets.clear();
        QTest::qWait(100);
        QCOMPARE(statusOf(server.port(), "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"), QByteArray("HTTP/1.1 200 OK"));
    }

    // Other devices allowed: with a list, only the listed senders (and this computer's loopback);
    // a device that is not listed is told why. Without a list, every device on this computer's
    // own networks is taken (pairing guards it).
    void theAllowedSendersApplyAndARefusedDeviceIsToldWhy()
    {
        QHostAddress own;
        for (const QHostAddress& a : QNetworkInterface::allAddresses())
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
                own = a;
        QtWebRemoteServer server(web_page::folder());
        QString error;
        QVERIFY(!server.start(0, true, QStringLiteral("not-an-address"), error));
        QVERIFY(!error.isEmpty());
        QVERIFY(server.start(0, true, QStringLiteral("203.0.113.7"), error));
        QCOMPARE(statusOf(server.port(), "GET / HTTP/1.1\r\nHost: x\r\n\r\n"), QByteArray("HTTP/1.1 200 OK"));
        if (own.isNull())
            QSKIP("this computer has no network address besides loopback");
        // Connected to its own network address, this computer is a device like any other.
        QByteArray page;
        const QByteArray get = "GET / HTTP/1.1\r\nHost: x\r\n\r\n";
        QCOMPARE(statusOf(server.port(), get, &page, own), QByteArray("HTTP/1.1 403 Forbidden"));
        QVERIFY2(page.contains("is not in it") && page.contains(own.toString().toUtf8()) &&
                     page.contains("Settings &gt; Remote Control"),
                 page.constData());
        // An upgrade is told the same, and never reaches the console.
        QCOMPARE(statusOf(server.port(),
                          "GET /ws HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                          "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n",
                          nullptr, own),
                 QByteArray("HTTP/1.1 403 Forbidden"));
        QCOMPARE(server.takeRefused(), std::size_t(2));

        QVERIFY(server.start(0, true, {}, error));
        QCOMPARE(statusOf(server.port(), get, nullptr, own), QByteArray("HTTP/1.1 200 OK"));

        // Without "Allow other devices" nobody but this computer reaches the port at all.
        QVERIFY(server.start(0, false, {}, error));
        QTcpSocket outside;
        outside.connectToHost(own, server.port());
        QVERIFY(!outside.waitForConnected(1000));
    }

    // The web remote on a console: a table of bad messages from an admitted device. Each asks
    // nothing of the console, is answered "bad message", and the device stays connected.
    void badMessagesLeaveTheConsoleAlone_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("not JSON") << QByteArray("go!");
        QTest::newRow("over 4 KB") << (j("{'type':'xfade','value':255,'pad':'") + QByteArray(4200, 'x') + j("'}"));
        QTest::newRow("unknown action") << j("{'type':'shutdown'}");
        QTest::newRow("crossfader out of range") << j("{'type':'xfade','value':300}");
        QTest::newRow("crossfader not a number") << j("{'type':'xfade','value':'all'}");
        QTest::newRow("NaN") << j("{'type':'gm','value':NaN}");
        QTest::newRow("infinity") << j("{'type':'gm','value':1e999}");
        QTest::newRow("rig check beyond the channels") << j("{'type':'rig','on':true,'channel':13,'level':50}");
        QTest::newRow("fade time negative") << j("{'type':'fadetime','seconds':-5}");
    }

    void badMessagesLeaveTheConsoleAlone()
    {
        QFETCH(QByteArray, message);
        WebConsole<ManualClock> rig;
        QVERIFY(rig.web.running());
        Console& console = rig.console;
        Client client(rig.web.port());
        QVERIFY(rig.admit(client));
        const auto frame = console.dmxOut;
        const int crossfader = console.crossfader();
        const int grandMaster = console.grandMaster();
        const QString fadeTime = console.fadeTimeText;

        client.socket.sendTextMessage(QString::fromUtf8(message));
        QTRY_VERIFY(!client.received.isEmpty());
        QCOMPARE(client.received[0], j("{'reason':'bad message','type':'refused'}"));
        QTest::qWait(60);
        QVERIFY(client.open());
        QVERIFY(console.dmxOut == frame);
        QCOMPARE(console.crossfader(), crossfader);
        QCOMPARE(console.grandMaster(), grandMaster);
        QCOMPARE(console.fadeTimeText, fadeTime);
        QVERIFY(!rig.web.rigCheck().on());

        // The same device is still heard.
        client.socket.sendTextMessage(QStringLiteral("{\"type\":\"xfade\",\"value\":200}"));
        QTRY_COMPARE(console.crossfader(), 200);
    }

    // The desk moving the crossfader 200 times in half a second: a device is sent at most one
    // update per 50 ms, each with only what changed, and the last one shows where it ended.
    void updatesComeAtMostTwentyASecond()
    {
        WebConsole<SteadyClock> rig;
        Console& console = rig.console;
        Client client(rig.web.port());
        QVERIFY(rig.admit(client));

        QElapsedTimer wall;
        wall.start();
        for (int i = 1; i <= 200; ++i) {
            console.setCrossfader(i);
            console.updateLevels();
            QTest::qWait(2);
        }
        const double seconds = wall.elapsed() / 1000.0;
        QTest::qWait(120);
        QVERIFY(!client.received.isEmpty());
        QVERIFY2(client.received.size() <= int(seconds * 20) + 2,
                 qPrintable(QStringLiteral("%1 updates in %2 s").arg(client.received.size()).arg(seconds)));
        const QJsonObject last = QJsonDocument::fromJson(client.received.last()).object();
        QCOMPARE(last.value("xfade").toInt(), 200);
        QVERIFY(!last.contains("levels")); // only what changed
    }
};

QTEST_MAIN(TestWebServer)
#include "test_server.moc"
