// The web remote server's plain parts: the request head reader and the answer it leads to, the
// origin rule, the connection places and the input allowance.
#include "platform/web/ConnectionBook.h"
#include "platform/web/InputAllowance.h"
#include "platform/web/LocalNetworks.h"
#include "platform/web/OriginRule.h"
#include "platform/OscSenderFilter.h"
#include "platform/web/PeerRule.h"
#include "platform/web/PageFiles.h"
#include "platform/web/RequestHead.h"
#include "platform/web/WebSocketFrame.h"
#include "webremote/WebPage.h"

#include <QTest>

namespace {

// Builds a whole GET head: the request line, a Host header, the caller's header lines (each
// already ending in CRLF) and the blank line that ends the head. For example, get("/") is 16 + 22
// + 2 = 40 bytes.
QByteArray get(const QByteArray& path, const QByteArray& headers = {})
{
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:8080\r\n" + headers + "\r\n";
}

// The two headers of a WebSocket upgrade. The rows add them to show that an upgrade is answered
// with 101 only at /ws.
const QByteArray kUpgrade = "Upgrade: websocket\r\nConnection: Upgrade\r\n";

} // namespace

// Each private slot runs as a test, and a slot whose name ends in _data fills the table of rows
// that its namesake reads with QFETCH, once per row.
class TestHttpParts : public QObject {
    Q_OBJECT
private slots:
    // The answer's status for a request head as it came; 0 is "wait for more", 101 "a WebSocket".
    void requestHeads_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("status");
        QTest::newRow("page") << get("/") << 200;
        // The query is dropped before the path is matched, so /app.js?v=2 is served as /app.js.
        QTest::newRow("script, query ignored") << get("/app.js?v=2") << 200;
        QTest::newRow("HTTP/1.0") << QByteArray("GET /style.css HTTP/1.0\r\n\r\n") << 200;
        QTest::newRow("header names in any case")
            << get("/", "content-LENGTH: 0\r\nx-thing:  spaced value \t\r\n") << 200;
        // Without the blank line the head has not ended. Status 0 means Incomplete, and
        // requestHeads checks that state and does not route.
        QTest::newRow("half a head") << QByteArray("GET / HTTP/1.1\r\nHost: x\r\n") << 0;
        QTest::newRow("nothing yet") << QByteArray() << 0;
        QTest::newRow("unknown file") << get("/favicon.ico") << 404;
        // The head reads well, so this is not a 400. The route finds no file for a target that
        // climbs out with "..", so it answers 404.
        QTest::newRow("a way out") << get("/../help/contents.htm") << 404;
        // A WebSocket lives only at /ws and only with an upgrade: /ws alone and an upgrade at /
        // are both 404.
        QTest::newRow("socket path without upgrade") << get("/ws") << 404;
        QTest::newRow("upgrade elsewhere") << get("/", kUpgrade) << 404;
        QTest::newRow("upgrade at /ws") << get("/ws", kUpgrade) << 101;
        // Only the Upgrade header is given here, with a lower-case name and a mixed-case value,
        // and the row still expects 101.
        QTest::newRow("upgrade with a query") << get("/ws?x=1", "upgrade: WebSocket\r\n") << 101;
        // Any method but GET is 405. theUpgradeCarriesItsOrigin checks that this answer names GET
        // in Allow.
        QTest::newRow("post") << QByteArray("POST / HTTP/1.1\r\nContent-Length: 2\r\n\r\nhi") << 405;
        QTest::newRow("head") << QByteArray("HEAD / HTTP/1.1\r\n\r\n") << 405;
        // A GET may carry no body. A length of 10, chunked coding, a repeated length (even two
        // zeros) or a non-number length is 400, while a single "Content-Length: 0" (the row above)
        // passes.
        QTest::newRow("a body") << get("/", "Content-Length: 10\r\n") + "0123456789" << 400;
        QTest::newRow("chunked") << get("/", "Transfer-Encoding: chunked\r\n") << 400;
        QTest::newRow("two lengths") << get("/", "Content-Length: 0\r\nContent-Length: 0\r\n") << 400;
        QTest::newRow("length not a number") << get("/", "Content-Length: -1\r\n") << 400;
        // A repeated Origin is refused outright, so the origin check never has to choose between
        // two values.
        QTest::newRow("two origins") << get("/ws", kUpgrade + "Origin: a\r\nOrigin: b\r\n") << 400;
        QTest::newRow("not HTTP") << QByteArray("HELLO THERE\r\n\r\n") << 400;
        // The request line must be exact: the HTTP/1.0 or HTTP/1.1 version, single spaces and a
        // target that starts with "/".
        QTest::newRow("HTTP/2 line") << QByteArray("GET / HTTP/2.0\r\n\r\n") << 400;
        QTest::newRow("two spaces") << QByteArray("GET  / HTTP/1.1\r\n\r\n") << 400;
        QTest::newRow("absolute target") << QByteArray("GET http://x/ HTTP/1.1\r\n\r\n") << 400;
        QTest::newRow("space before colon") << get("/", "Host : x\r\n") << 400;
        QTest::newRow("folded header") << get("/", "X-A: 1\r\n  more\r\n") << 400;
        QTest::newRow("bare LF inside") << get("/", "X-A: 1\nX-B: 2\r\n") << 400;
        QTest::newRow("line without colon") << get("/", "Nonsense\r\n") << 400;
        QTest::newRow("control character") << get("/", QByteArray("X-A: a\0b\r\n", 10)) << 400;
        // The head cannot end within 8192 bytes, and requestHeads passes at most 8192 to the
        // reader. The answer is 431, not "wait for more", even for the 9000-byte head that never
        // ends.
        QTest::newRow("request line over 8 KB") << get("/" + QByteArray(8200, 'a')) << 431;
        QTest::newRow("headers over 8 KB, unfinished")
            << "GET / HTTP/1.1\r\nX: " + QByteArray(9000, 'a') << 431;
        // Worked size: get("/") is 40 bytes, and the header line is "X: " (3) + 8147 a's + CRLF
        // (2) = 8152, so the head is 8192. With -4 in place of -5 it becomes 8193 and gets 431.
        QTest::newRow("head of 8 KB exactly")
            << get("/", "X: " + QByteArray(8192 - get("/").size() - 5, 'a') + "\r\n") << 200;
        QTest::newRow("one byte over 8 KB")
            << get("/", "X: " + QByteArray(8192 - get("/").size() - 4, 'a') + "\r\n") << 431;
    }

    void requestHeads()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, status);
        // The 200 and 404 rows depend on which files this page folder holds.
        const PageFiles files(web_page::folder());
        // The server never looks at more than the limit.
        const RequestHead head = readRequestHead(QByteArrayView(bytes).first(qMin(bytes.size(), 8192)), 8192);
        if (status == 0) {
            QCOMPARE(int(head.state), int(RequestHead::State::Incomplete));
            return;
        }
        const PageFiles::Route route = files.route(head);
        // An upgrade route is reported by its webSocket flag, so for those rows the flag stands in
        // for 101 and route.status is not compared.
        QCOMPARE(route.webSocket ? 101 : route.status, status);
        if (status == 200) {
            const QByteArray answer = files.answer(route);
            QVERIFY(answer.startsWith("HTTP/1.1 200 OK\r\n"));
            QVERIFY(answer.contains("\r\nConnection: close\r\n"));
            QVERIFY(answer.contains("\r\nX-Content-Type-Options: nosniff\r\n"));
            // head.size counts bytes up to and including the blank line. For get("/") the
            // "\r\n\r\n" starts at 36, so the size is 40.
            QCOMPARE(head.size, bytes.indexOf("\r\n\r\n") + 4);
        }
    }

    void theUpgradeCarriesItsOrigin()
    {
        // The value is trimmed: the two leading spaces and the trailing space around the origin
        // are not part of it.
        const RequestHead with =
            readRequestHead(get("/ws", kUpgrade + "Origin:  http://127.0.0.1:8080 \r\n"), 8192);
        QVERIFY(with.hasOrigin);
        QCOMPARE(with.origin, QByteArray("http://127.0.0.1:8080"));
        // With no Origin header at all, hasOrigin is false. This differs from an empty origin,
        // which the origins table refuses.
        QVERIFY(!readRequestHead(get("/ws", kUpgrade), 8192).hasOrigin);
        QVERIFY(PageFiles::errorAnswer(405).contains("\r\nAllow: GET\r\n"));
    }

    // Port 8080; this computer's own addresses are 192.168.1.20 and fd00::20.
    void origins_data()
    {
        QTest::addColumn<QByteArray>("origin");
        // The same origin is judged twice, once with other devices off and once with them on.
        QTest::addColumn<bool>("local");   // allowed with other devices off
        QTest::addColumn<bool>("network"); // allowed with other devices on
        // Loopback spellings and the name localhost pass in both modes.
        QTest::newRow("127.0.0.1") << QByteArray("http://127.0.0.1:8080") << true << true;
        QTest::newRow("elsewhere in 127/8") << QByteArray("http://127.4.5.6:8080") << true << true;
        QTest::newRow("localhost") << QByteArray("http://localhost:8080") << true << true;
        QTest::newRow("[::1]") << QByteArray("http://[::1]:8080") << true << true;
        // The computer's own non-loopback addresses pass only when other devices are allowed.
        QTest::newRow("own address") << QByteArray("http://192.168.1.20:8080") << false << true;
        QTest::newRow("own IPv6 address") << QByteArray("http://[fd00::20]:8080") << false << true;
        // Addresses not in the own list never pass, whether private, public or on the same /24.
        QTest::newRow("another address, private") << QByteArray("http://10.9.8.7:8080") << false << false;
        QTest::newRow("another address, public") << QByteArray("http://203.0.113.5:8080") << false << false;
        QTest::newRow("a neighbour") << QByteArray("http://192.168.1.21:8080") << false << false;
        // Each of these can name a loopback address in some spelling, yet only the exact dotted or
        // bracketed forms in the list count, so each one is refused.
        QTest::newRow("decimal") << QByteArray("http://2130706433:8080") << false << false;
        QTest::newRow("hex") << QByteArray("http://0x7f.0.0.1:8080") << false << false;
        QTest::newRow("octal") << QByteArray("http://0177.0.0.1:8080") << false << false;
        QTest::newRow("short") << QByteArray("http://127.1:8080") << false << false;
        QTest::newRow("leading zeros") << QByteArray("http://127.000.000.001:8080") << false << false;
        QTest::newRow("mapped IPv4") << QByteArray("http://[::ffff:127.0.0.1]:8080") << false << false;
        QTest::newRow("long IPv6 loopback") << QByteArray("http://[0:0:0:0:0:0:0:1]:8080") << false << false;
        // The own IPv6 address written differently is refused: the rule matches the listed
        // spelling.
        QTest::newRow("own address, other spelling")
            << QByteArray("http://[fd00:0::20]:8080") << false << false;
        QTest::newRow("a name") << QByteArray("http://rebind.example:8080") << false << false;
        // Only "localhost" exactly is accepted. Capitals, a trailing dot and a name below it all
        // fail.
        QTest::newRow("localhost in capitals") << QByteArray("http://LOCALHOST:8080") << false << false;
        QTest::newRow("localhost with a dot") << QByteArray("http://localhost.:8080") << false << false;
        QTest::newRow("below localhost") << QByteArray("http://evil.localhost:8080") << false << false;
        // The literal "null" and an empty origin are both refused.
        QTest::newRow("null") << QByteArray("null") << false << false;
        QTest::newRow("empty") << QByteArray() << false << false;
        // The scheme must be http, and the port must match in digits with nothing after it: no
        // path, no user info, no second port.
        QTest::newRow("https") << QByteArray("https://127.0.0.1:8080") << false << false;
        QTest::newRow("file") << QByteArray("file://") << false << false;
        QTest::newRow("another port") << QByteArray("http://127.0.0.1:8081") << false << false;
        QTest::newRow("no port") << QByteArray("http://127.0.0.1") << false << false;
        QTest::newRow("port with a zero") << QByteArray("http://127.0.0.1:08080") << false << false;
        QTest::newRow("a path") << QByteArray("http://127.0.0.1:8080/") << false << false;
        QTest::newRow("user info") << QByteArray("http://me@127.0.0.1:8080") << false << false;
        QTest::newRow("two ports") << QByteArray("http://127.0.0.1:8080:8080") << false << false;
        QTest::newRow("unclosed bracket") << QByteArray("http://[::1:8080") << false << false;
    }

    void origins()
    {
        QFETCH(QByteArray, origin);
        QFETCH(bool, local);
        QFETCH(bool, network);
        // The own list is passed to both calls. Loopback origins passed above even with other
        // devices off.
        const QStringList own{QStringLiteral("127.0.0.1"), QStringLiteral("192.168.1.20"),
                              QStringLiteral("::1"), QStringLiteral("fd00::20")};
        QCOMPARE(origin_rule::allows(origin, 8080, false, own), local);
        QCOMPARE(origin_rule::allows(origin, 8080, true, own), network);
    }

    void onPortEightyTheBrowserLeavesThePortOut()
    {
        // On port 80 the origin without a port is the form that passes, and ":80" written out is
        // refused.
        QVERIFY(origin_rule::allows("http://127.0.0.1", 80, false, {}));
        QVERIFY(!origin_rule::allows("http://127.0.0.1:80", 80, false, {}));
    }

    void placesAreBoundedAndANewcomerTakesAnUnprotectedOne()
    {
        // The asserts below show 4 places in all and at most 2 per address.
        ConnectionBook book(4, 2);
        book.add(1, "a");
        book.add(2, "a");
        // Address "a" already holds two, so a third from it is refused even though places are
        // free.
        QVERIFY(!book.consider("a").take); // two from one address at most
        book.add(3, "b");
        book.add(4, "c");
        // A protected entry is passed over when a place is freed.
        book.protect(1, true);
        // Full: the newcomer takes the place of the oldest from the address that holds most,
        // passing over the protected one.
        ConnectionBook::Verdict verdict = book.consider("d");
        QVERIFY(verdict.take);
        // Address "a" holds most (1 and 2), and 1 is protected, so 2 is chosen.
        QCOMPARE(verdict.evict, std::optional<int>(2));
        book.remove(2);
        book.add(5, "d");
        // Now every address holds one: the oldest unprotected goes.
        QCOMPARE(book.consider("e").evict, std::optional<int>(3));
        for (const int id : {3, 4, 5})
            book.protect(id, true);
        // With all four entries protected there is no place to take, so the newcomer is refused
        // rather than evicting anyone.
        QVERIFY(!book.consider("e").take); // every place is a device's
        for (const int id : {1, 3, 4, 5})
            book.remove(id);
        QCOMPARE(book.count(), 0);
        // In an empty book the newcomer is taken with nothing to evict.
        QVERIFY(book.consider("a").take && !book.consider("a").evict);
    }

    void theAllowanceRefillsAtItsRate()
    {
        // The asserts read these as 1000 bytes a second with a burst of 2000, and 10 reads a
        // second with a burst of 5. The second argument of take is a time in milliseconds.
        InputAllowance allowance({1000, 2000, 10, 5});
        QVERIFY(allowance.take(1500, 0));
        // 1500 are already taken, and 1500 + 600 = 2100 exceeds the burst of 2000.
        QVERIFY(!allowance.take(600, 0)); // over the burst of bytes
        // Two seconds refill 2 × 1000 = 2000 bytes. A take of zero bytes still counts as one read.
        QVERIFY(allowance.take(0, 2000)); // two seconds later there is room again
        for (int i = 0; i < 4; ++i)
            QVERIFY(allowance.take(1, 2000));
        // The reads refilled to their burst of 5: one went at the zero-byte take and four in the
        // loop, so the sixth is refused.
        QVERIFY(!allowance.take(1, 2000)); // over the burst of reads
        // 0.2 s × 10 reads a second = 2 reads.
        QVERIFY(allowance.take(1, 2200));  // two reads back after 0.2 s
        // A higher rate takes effect at once; what was left carries over.
        allowance.setRate({100000, 100000, 1000, 1000});
        // Worked: about 2000 bytes were left, plus 0.5 s × 100000 = 50000 at the new rate, so
        // 50000 fits.
        QVERIFY(allowance.take(50000, 2700));
    }

    // The address a phone is shown: a private address of a real interface first.
    void theAddressForPhones_data()
    {
        using local_networks::OwnAddress;
        QTest::addColumn<std::vector<OwnAddress>>("own");
        QTest::addColumn<QString>("chosen");
        // Builds an own address from text, a /24 mask and an interface name. The * assumes the
        // text parses.
        const auto a = [](const char* text, const char* name) {
            return OwnAddress{*OscSenderFilter::parseAddress(QString::fromLatin1(text)), 0xFFFFFF00, QString::fromLatin1(name)};
        };
        // A private address on a bridge-named interface is chosen only when no other private
        // address is there.
        QTest::newRow("Wi-Fi after a container bridge")
            << std::vector{a("172.17.0.1", "docker0"), a("192.168.1.40", "wlp2s0")} << "192.168.1.40";
        // Link-local 169.254 addresses are passed over. With only one of them, nothing is chosen
        // (the empty row).
        QTest::newRow("link-local before the venue's network")
            << std::vector{a("169.254.3.4", "eth0"), a("10.0.0.12", "eth1")} << "10.0.0.12";
        QTest::newRow("a public address when there is no other")
            << std::vector{a("169.254.3.4", "eth0"), a("203.0.113.9", "eth1")} << "203.0.113.9";
        QTest::newRow("only a bridge") << std::vector{a("192.168.122.1", "virbr0")} << "192.168.122.1";
        QTest::newRow("only link-local") << std::vector{a("169.254.3.4", "eth0")} << "";
        QTest::newRow("nothing") << std::vector<OwnAddress>{} << "";
    }
    void theAddressForPhones()
    {
        QFETCH(std::vector<local_networks::OwnAddress>, own);
        QFETCH(QString, chosen);
        const auto address = local_networks::addressForPhones(own);
        // No address compares as an empty string.
        QCOMPARE(address ? local_networks::text(*address) : QString(), chosen);
    }

    // Who the web remote serves, as a table of the operator's settings and the device's address.
    void devicesAreJudgedByTheListOrTheOwnNetworks_data()
    {
        QTest::addColumn<bool>("allowNetwork");
        QTest::addColumn<QString>("senders");
        QTest::addColumn<QString>("peer");
        QTest::addColumn<int>("verdict");
        using peer_rule::Verdict;
        // Verdicts go into the table as ints, since the column is an int.
        const auto row = [](const char* name, bool allow, const char* senders, const char* peer, Verdict v) {
            QTest::newRow(name) << allow << QString::fromLatin1(senders) << QString::fromLatin1(peer) << int(v);
        };
        // Loopback is served even with other devices off.
        row("this computer, always", false, "", "127.0.0.1", Verdict::Served);
        row("others not allowed", false, "", "192.168.1.77", Verdict::OnlyThisComputer);
        row("no list: on the own network", true, "", "192.168.1.77", Verdict::Served);
        row("no list: another network", true, "", "192.168.2.77", Verdict::NotOnOwnNetwork);
        row("no list: the Internet", true, "", "203.0.113.5", Verdict::NotOnOwnNetwork);
        row("listed", true, "192.168.1.77", "192.168.1.77", Verdict::Served);
        row("listed subnet, far away", true, "10.9.0.0/16", "10.9.8.7", Verdict::Served);
        row("a list leaves the own network out", true, "192.168.1.20", "192.168.1.77", Verdict::NotListed);
        // Loopback is still served when a list is given.
        row("loopback with a list", true, "192.168.1.20", "127.0.0.1", Verdict::Served);
    }
    void devicesAreJudgedByTheListOrTheOwnNetworks()
    {
        QFETCH(bool, allowNetwork);
        QFETCH(QString, senders);
        QFETCH(QString, peer);
        QFETCH(int, verdict);
        QString error;
        // An empty sender text parses too, since those rows pass QVERIFY.
        const auto listed = OscSenderFilter::parse(senders, error);
        QVERIFY(listed);
        const std::uint32_t address = *OscSenderFilter::parseAddress(peer);
        const peer_rule::Rule rule{allowNetwork, &*listed, !senders.isEmpty(),
                                   {{*OscSenderFilter::parseAddress(u"192.168.1.40"), 0xFFFFFF00, "wlan0"}}};
        // Loopback is taken from the "127." prefix of the peer text, and the address is passed as
        // a number.
        QCOMPARE(int(peer_rule::judge(rule, peer.startsWith(u"127."), true, address)), verdict);
        // A device turned away is told why, in words that name it.
        const QString why = peer_rule::explanation(peer_rule::Verdict(verdict), peer);
        // Only a served device gets an empty explanation. The OnlyThisComputer text need not name
        // the peer; the others must.
        QCOMPARE(why.isEmpty(), verdict == int(peer_rule::Verdict::Served));
        if (verdict != int(peer_rule::Verdict::Served) && verdict != int(peer_rule::Verdict::OnlyThisComputer))
            QVERIFY(why.contains(peer));
    }

    // The frame header a server writes for a text message: the length in the second byte up to
    // 125, then in two or eight bytes after it, big-endian; never masked.
    void frameHeader_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QByteArray>("header");
        // The first byte 0x81 sets FIN and the text opcode. The second byte's top bit, the mask
        // bit, is clear, and its low seven bits give 0 here.
        QTest::newRow("empty") << 0 << QByteArray::fromHex("8100");
        QTest::newRow("125, the last in one byte") << 125 << QByteArray::fromHex("817d");
        // 126 cannot go in the second byte, so that byte is 0x7e and 0x007e follows in two bytes.
        QTest::newRow("126, the first in two") << 126 << QByteArray::fromHex("817e007e");
        QTest::newRow("65535, the last in two") << 65535 << QByteArray::fromHex("817effff");
        // 65536 is past two bytes, so the marker is 0x7f and an eight-byte big-endian length
        // follows.
        QTest::newRow("65536, the first in eight") << 65536 << QByteArray::fromHex("817f0000000000010000");
    }
    void frameHeader()
    {
        QFETCH(int, size);
        QFETCH(QByteArray, header);
        const QByteArray payload(size, 'x');
        const QByteArray frame = web_socket_frame::text(payload);
        QCOMPARE(frame.left(header.size()).toHex(), header.toHex());
        // The payload follows the header unchanged, with no mask applied.
        QCOMPARE(frame.mid(header.size()), payload);
    }
};

// QTEST_MAIN builds the application object the slots run under. The messages test needs none of
// the GUI and uses QTEST_GUILESS_MAIN.
QTEST_MAIN(TestHttpParts)
#include "test_httpparts.moc"
