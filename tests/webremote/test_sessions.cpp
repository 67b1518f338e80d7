// Who may steer the console from a page: pairing by code, tokens kept hashed, the bounds on
// devices and messages, and the updates each device is sent.
#include "remote/IgnoredMessageLog.h"
#include "support/ManualClock.h"
#include "support/MemorySettings.h"
#include "webremote/MessageRate.h"
#include "webremote/PairedTokens.h"
#include "webremote/WebRemoteHub.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

namespace {

// JSON written with single quotes, for legible tables.
QByteArray j(const char* text) { return QByteArray(text).replace('\'', '"'); }

QString typeOf(const QByteArray& message) { return QJsonDocument::fromJson(message).object().value("type").toString(); }

QString reasonOf(const QByteArray& message)
{
    return QJsonDocument::fromJson(message).object().value("reason").toString();
}

QByteArray pairMessage(const QString& code)
{
    return QJsonDocument(QJsonObject{{"type", "pair"}, {"code", code}}).toJson(QJsonDocument::Compact);
}

struct Hub;
QString wrongFor(const Hub& h);

QByteArray helloMessage(const QString& token)
{
    return QJsonDocument(QJsonObject{{"type", "hello"}, {"token", token}}).toJson(QJsonDocument::Compact);
}

QString tokenOf(const WebRemoteHub::Reply& reply)
{
    return QJsonDocument::fromJson(reply.messages.at(0)).object().value("token").toString();
}

MemorySettings storing(const QMap<QString, QString>& values)
{
    MemorySettings settings;
    settings.values = values;
    return settings;
}

struct Hub {
    explicit Hub(const QMap<QString, QString>& stored = {}) : settings(storing(stored)) { hub.setChannelCount(12); }
    ManualClock clock;
    MemorySettings settings;
    QStringList lines;
    IgnoredMessageLog log{clock, [this](const QString& line) { lines << line; }};
    WebRemoteHub hub{clock, settings, log};
};

// A code that is not the one the hub holds now.
QString wrongFor(const Hub& h)
{
    return h.hub.pairing().code() == "000000" ? "000001" : "000000";
}

} // namespace

class TestWebSessions : public QObject {
    Q_OBJECT
private slots:
    void theCodeIsSixDigitsAndChangesAfterPairing()
    {
        Hub h;
        h.hub.setPairingRequired(true);
        const QString code = h.hub.pairing().code();
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9]{6}$")).match(code).hasMatch());
        h.hub.opened(1, "10.0.0.5");
        QCOMPARE(typeOf(h.hub.received(1, helloMessage({})).messages.at(0)), QStringLiteral("pair"));
        const auto reply = h.hub.received(1, pairMessage(code));
        QCOMPARE(reply.messages.size(), std::size_t(2));
        QCOMPARE(typeOf(reply.messages[0]), QStringLiteral("paired"));
        QCOMPARE(typeOf(reply.messages[1]), QStringLiteral("welcome"));
        QVERIFY(h.hub.pairing().code() != code); // one code, one device
        QCOMPARE(h.hub.received(1, j("{'type':'go'}")).request->actions.size(), std::size_t(1));
    }

    // Wrong codes lock only the address that sent them, longer on each repeat up to the cap; the
    // code changes at every lock, and a phone on another address pairs meanwhile.
    void wrongCodesLockOnlyTheirAddress()
    {
        Hub h;
        h.hub.setPairingRequired(true);
        h.hub.opened(1, "10.0.0.66");
        h.hub.opened(2, "::ffff:10.0.0.5"); // the operator's phone, on a dual-stack socket
        std::int64_t expected = PairingGate::kLockMs;
        for (int lock = 1; lock <= 8; ++lock) {
            const QString before = h.hub.pairing().code();
            for (int i = 0; i < PairingGate::kMostWrongCodes; ++i)
                QCOMPARE(reasonOf(h.hub.received(1, pairMessage(wrongFor(h))).messages.at(0)),
                         QStringLiteral("wrong code"));
            QVERIFY(h.hub.pairing().code() != before);
            // Even the right code is refused from there; the page is told how long.
            const auto locked = h.hub.received(1, pairMessage(h.hub.pairing().code()));
            QCOMPARE(reasonOf(locked.messages.at(0)), QStringLiteral("locked"));
            QCOMPARE(QJsonDocument::fromJson(locked.messages.at(0)).object().value("seconds").toInt(),
                     int(expected / 1000));
            h.clock.advance(expected - 1);
            QCOMPARE(reasonOf(h.hub.received(1, pairMessage(h.hub.pairing().code())).messages.at(0)),
                     QStringLiteral("locked"));
            h.clock.advance(1);
            expected = std::min(expected * 2, PairingGate::kLongestLockMs);
        }
        QCOMPARE(expected, 3'600'000); // the cap: an hour

        QCOMPARE(h.hub.pairing().wrongCodes(), 8 * PairingGate::kMostWrongCodes);
        QVERIFY(h.hub.pairing().report().startsWith("40 wrong codes: 10.0.0.66 40"));
        QCOMPARE(typeOf(h.hub.received(2, pairMessage(h.hub.pairing().code())).messages.at(0)),
                 QStringLiteral("paired"));
    }

    // Twenty wrong codes from anywhere (four addresses, none locked) change the code; a new code
    // made at the desk lifts a lock.
    void theCodeChangesAfterTwentyWrongCodesAndTheDeskLiftsLocks()
    {
        Hub h;
        h.hub.setPairingRequired(true);
        for (int id = 1; id <= 5; ++id)
            h.hub.opened(id, QStringLiteral("10.0.0.%1").arg(id));
        const QString first = h.hub.pairing().code();
        for (int id = 1; id <= 4; ++id)
            for (int i = 0; i < PairingGate::kMostWrongCodes - 1; ++i)
                h.hub.received(id, pairMessage(wrongFor(h)));
        QCOMPARE(h.hub.pairing().code(), first); // 16
        for (int i = 0; i < 4; ++i)
            h.hub.received(5, pairMessage(wrongFor(h)));
        QVERIFY(h.hub.pairing().code() != first); // 20

        // Address 1 locks itself with a typo too many; the desk makes a new code and it pairs.
        h.hub.received(1, pairMessage(wrongFor(h)));
        QVERIFY(h.hub.pairing().lockedForMs("10.0.0.1") > 0);
        h.hub.pairing().newCodeAtDesk();
        QCOMPARE(h.hub.pairing().lockedForMs("10.0.0.1"), 0);
        QCOMPARE(typeOf(h.hub.received(1, pairMessage(h.hub.pairing().code())).messages.at(0)),
                 QStringLiteral("paired"));
    }

    // An attacker with more addresses than the console remembers: the records stay bounded, the
    // addresses beyond share one lock, and the desk's new code still lets a phone pair.
    void manyAddressesAreRememberedWithinABound()
    {
        Hub h;
        const int addresses = PairingGate::kMostAddresses + 50;
        for (int n = 0; n < addresses; ++n) {
            const QString peer = QStringLiteral("10.%1.%2.1").arg(n / 250).arg(n % 250);
            for (int i = 0; i < PairingGate::kMostWrongCodes; ++i)
                h.hub.pairing().attempt(peer, wrongFor(h));
        }
        QCOMPARE(int(h.hub.pairing().addresses().size()), PairingGate::kMostAddresses + 1);
        QCOMPARE(h.hub.pairing().addresses().back().peer, PairingGate::kOtherAddresses);
        QVERIFY(h.hub.pairing().lockedForMs("192.168.9.9") > 0); // shares the last lock
        // Locks that ended make room: a new address takes the place of the quietest.
        h.clock.advance(PairingGate::kLockMs);
        QCOMPARE(h.hub.pairing().attempt("192.168.9.9", wrongFor(h)), PairingGate::Result::Wrong);
        QCOMPARE(int(h.hub.pairing().addresses().size()), PairingGate::kMostAddresses + 1);
        QCOMPARE(h.hub.pairing().addresses().front().peer, QStringLiteral("192.168.9.9"));
        h.hub.pairing().newCodeAtDesk();
        QCOMPARE(h.hub.pairing().attempt("10.0.0.1", h.hub.pairing().code()), PairingGate::Result::Paired);
    }

    void tokensAreKeptHashedAndCanBeRevoked()
    {
        Hub h;
        h.hub.setPairingRequired(true);
        h.hub.opened(1, "10.0.0.5");
        const auto reply = h.hub.received(1, pairMessage(h.hub.pairing().code()));
        const QString token = QJsonDocument::fromJson(reply.messages.at(0)).object().value("token").toString();
        QVERIFY(token.size() >= 40);
        const QString stored = h.settings.values.value(PairedTokens::kKey);
        QVERIFY(!stored.contains(token));
        QVERIFY(stored.contains(QString::fromLatin1(PairedTokens::hashOf(token))));
        QVERIFY(stored.contains("10.0.0.5"));

        // The token lets the device in again, also after a restart of the console.
        Hub later(h.settings.values);
        later.hub.setPairingRequired(true);
        later.hub.opened(7, "10.0.0.5");
        QCOMPARE(typeOf(later.hub.received(7, helloMessage(token)).messages.at(0)), QStringLiteral("welcome"));
        QVERIFY(later.hub.received(7, helloMessage(token + "x")).messages.empty()); // already in

        // Revoked: its connection is to be closed and the token no longer opens anything.
        const auto ids = later.hub.revoke(PairedTokens::hashOf(token));
        QCOMPARE(ids, std::vector<int>{7});
        QVERIFY(!later.hub.received(7, j("{'type':'go'}")).request);
        later.hub.opened(8, "10.0.0.5");
        QCOMPARE(typeOf(later.hub.received(8, helloMessage(token)).messages.at(0)), QStringLiteral("pair"));
        QVERIFY(!later.settings.values.value(PairedTokens::kKey).contains(QString::fromLatin1(PairedTokens::hashOf(token))));
    }

    void aStoredListThatIsNotOursIsIgnored()
    {
        MemorySettings settings;
        settings.values[PairedTokens::kKey] = "nothex,label,time;" + QString(64, 'a') + ",phone,2026-12-13 10:00;x";
        PairedTokens tokens(settings);
        QCOMPARE(tokens.devices().size(), std::size_t(1));
        QCOMPARE(tokens.devices()[0].label, QStringLiteral("phone"));
        QVERIFY(!tokens.find({}));
    }

    void withoutPairingThisComputerIsLetInAtOnce()
    {
        Hub h;
        h.hub.opened(1, "127.0.0.1");
        QVERIFY(!h.hub.received(1, j("{'type':'go'}")).request); // hello first
        QCOMPARE(reasonOf(h.hub.received(1, j("{'type':'go'}")).messages.at(0)), QStringLiteral("not paired"));
        QCOMPARE(typeOf(h.hub.received(1, helloMessage({})).messages.at(0)), QStringLiteral("welcome"));
        QVERIFY(h.hub.received(1, j("{'type':'go'}")).request);
    }

    // Places are taken by devices, not sockets: this computer's sockets are one device, a
    // token's second socket takes no second place, and a socket not admitted takes none.
    void eightPlacesAreEightDevices()
    {
        Hub h;
        for (int id = 1; id <= 12; ++id) { // "Allow other devices" off: all this computer
            h.hub.opened(id, "127.0.0.1");
            QCOMPARE(typeOf(h.hub.received(id, helloMessage({})).messages.at(0)), QStringLiteral("welcome"));
        }
        QCOMPARE(h.hub.deviceCount(), 1);
        QCOMPARE(h.hub.admittedCount(), 12);

        Hub p;
        p.hub.setPairingRequired(true);
        for (int id = 100; id < 140; ++id) { // sockets that never pair
            p.hub.opened(id, "10.0.0.66");
            p.hub.received(id, helloMessage({}));
        }
        QStringList tokens;
        for (int n = 1; n <= WebRemoteHub::kMostDevices + 1; ++n) {
            p.hub.opened(n, QStringLiteral("10.0.1.%1").arg(n));
            const auto reply = p.hub.received(n, pairMessage(p.hub.pairing().code()));
            if (n <= WebRemoteHub::kMostDevices) {
                tokens << tokenOf(reply);
                QVERIFY(reply.admitted);
                continue;
            }
            // The ninth is turned away before its code is spent.
            QVERIFY(reply.close);
            QCOMPARE(reasonOf(reply.messages.back()), QStringLiteral("busy"));
        }
        QCOMPARE(p.hub.deviceCount(), WebRemoteHub::kMostDevices);
        p.hub.opened(50, "10.0.1.1"); // the first device's second socket
        QVERIFY(p.hub.received(50, helloMessage(tokens[0])).admitted);
        p.hub.closed(3);
        p.hub.opened(51, "10.0.1.3"); // the third device again: its place was given back
        QVERIFY(p.hub.received(51, helloMessage(tokens[2])).admitted);
        QCOMPARE(p.hub.deviceCount(), WebRemoteHub::kMostDevices);
    }

    // The sockets of one device share its allowance; a socket not yet admitted has its own.
    void aFloodIsCutToTheDevicesAllowance()
    {
        Hub h;
        h.hub.opened(1, "127.0.0.1");
        h.hub.opened(2, "127.0.0.1");
        h.hub.received(1, helloMessage({}));
        h.hub.received(2, helloMessage({}));
        int taken = 0;
        for (int i = 0; i < 1000; ++i)
            taken += h.hub.received(1 + i % 2, j("{'type':'go'}")).request ? 1 : 0;
        QCOMPARE(taken, MessageRate::kBurst);
        h.clock.advance(1000);
        taken = 0;
        for (int i = 0; i < 1000; ++i)
            taken += h.hub.received(1 + i % 2, j("{'type':'go'}")).request ? 1 : 0;
        QCOMPARE(taken, MessageRate::kPerSecond);
        // One line a second at most, however long the flood.
        QCOMPARE(h.lines.size(), 2);
        QVERIFY(h.lines.last().contains("more than 50 messages a second"));
        // A newcomer is not starved by the flood.
        h.hub.opened(3, "127.0.0.1");
        QCOMPARE(typeOf(h.hub.received(3, helloMessage({})).messages.at(0)), QStringLiteral("welcome"));
    }

    // Commands that record change the show: five a second per device, the rest refused with a
    // message; other commands and presses still go through.
    void recordsAreFiveASecondPerDevice()
    {
        Hub h;
        for (int id = 1; id <= 2; ++id) {
            h.hub.opened(id, "127.0.0.1");
            h.hub.received(id, helloMessage({}));
        }
        int records = 0;
        for (int i = 0; i < 20; ++i) {
            const auto reply = h.hub.received(1 + i % 2, j("{'type':'command','line':'r7'}"));
            records += reply.request ? 1 : 0;
            if (!reply.request) {
                QCOMPARE(reasonOf(reply.messages.at(0)), QStringLiteral("too many changes"));
                QVERIFY(QJsonDocument::fromJson(reply.messages.at(0))
                            .object()
                            .value("text")
                            .toString()
                            .contains("5 records"));
            }
        }
        QCOMPARE(records, WebRemoteHub::kShowChangesPerSecond);
        QVERIFY(h.hub.received(1, j("{'type':'command','line':'1@50'}")).request);
        QVERIFY(h.hub.received(2, j("{'type':'go'}")).request);
        h.clock.advance(200);
        QVERIFY(h.hub.received(1, j("{'type':'command','line':'1@FR8'}")).request);
        QVERIFY(!h.hub.received(1, j("{'type':'command','line':'R9'}")).request);
    }

    // The 17th pairing forgets the oldest token: its connections lose admission and are to be
    // closed; the others stay.
    void theSeventeenthPairingDropsTheOldestsConnections()
    {
        Hub h;
        h.hub.setPairingRequired(true);
        for (int n = 1; n <= PairedTokens::kMostTokens + 1; ++n) {
            h.hub.opened(n, QStringLiteral("10.0.1.%1").arg(n));
            const auto reply = h.hub.received(n, pairMessage(h.hub.pairing().code()));
            QVERIFY(reply.admitted);
            if (n <= PairedTokens::kMostTokens) {
                QVERIFY(reply.forgotten.empty());
                if (n > WebRemoteHub::kMostDevices - 1)
                    h.hub.closed(n); // keeps places free; the first stays connected
            } else {
                QCOMPARE(reply.forgotten, std::vector<int>{1});
            }
        }
        QVERIFY(!h.hub.received(1, j("{'type':'go'}")).request);
        QVERIFY(h.hub.received(2, j("{'type':'go'}")).request);
        QCOMPARE(int(h.hub.tokens().devices().size()), PairedTokens::kMostTokens);
    }

    // A connection that says no valid hello within 5 s is to be closed; the deadline names the
    // next one, and none once every connection has spoken.
    void silentConnectionsMeetTheirDeadline()
    {
        Hub h;
        QVERIFY(!h.hub.nextHelloDeadlineMs());
        h.hub.opened(1, "127.0.0.1");
        h.clock.advance(1000);
        h.hub.opened(2, "127.0.0.1");
        h.hub.opened(3, "127.0.0.1");
        QCOMPARE(*h.hub.nextHelloDeadlineMs(), WebRemoteHub::kHelloDeadlineMs);
        h.hub.received(3, j("{'type':'hello','token':7}")); // not a valid hello
        h.hub.received(2, helloMessage({}));
        h.clock.advance(WebRemoteHub::kHelloDeadlineMs - 1001);
        QVERIFY(h.hub.silent().empty());
        h.clock.advance(1);
        QCOMPARE(h.hub.silent(), std::vector<int>{1});
        h.hub.closed(1);
        QCOMPARE(*h.hub.nextHelloDeadlineMs(), 1000 + WebRemoteHub::kHelloDeadlineMs);
        h.clock.advance(1000);
        QCOMPARE(h.hub.silent(), std::vector<int>{3});
        h.hub.closed(3);
        QVERIFY(!h.hub.nextHelloDeadlineMs());
    }

    void badMessagesAskNothingAndAreLoggedOnceASecond()
    {
        Hub h;
        h.hub.opened(1, "127.0.0.1");
        h.hub.received(1, helloMessage({}));
        for (const QByteArray& bad :
             {QByteArray("{"), j("{'type':'xfade','value':999}"), j("{'type':'format-disk'}")}) {
            const auto reply = h.hub.received(1, bad);
            QVERIFY(!reply.request);
            QCOMPARE(reasonOf(reply.messages.at(0)), QStringLiteral("bad message"));
        }
        QCOMPARE(h.lines.size(), 1);
        QVERIFY(h.lines[0].contains("not a JSON object"));
    }

    void updatesCarryWhatChangedForEachDevice()
    {
        Hub h;
        WebState s;
        s.levels = {0, 0};
        QVERIFY(h.hub.updates(s).empty()); // nobody admitted
        h.hub.opened(1, "127.0.0.1");
        h.hub.received(1, helloMessage({}));
        auto first = h.hub.updates(s);
        QCOMPARE(first.size(), std::size_t(1));
        QVERIFY(QJsonDocument::fromJson(first[0].second).object().contains("levels"));
        QVERIFY(h.hub.updates(s).empty());

        h.hub.opened(2, "127.0.0.1");
        h.hub.received(2, helloMessage({}));
        s.levels[0] = 40;
        const auto both = h.hub.updates(s);
        QCOMPARE(both.size(), std::size_t(2));
        QVERIFY(QJsonDocument::fromJson(both[0].second).object().contains("changed")); // device 1: the change
        QVERIFY(QJsonDocument::fromJson(both[1].second).object().contains("levels"));  // device 2: everything
    }

    // The plan goes to each connection with its first state, then only when the desk's plan
    // changed; a selection level is asked only of an admitted device, and a hostile one is refused.
    void thePlanGoesOncePerConnection()
    {
        Hub h;
        WebState s;
        s.levels = {0, 0};
        s.plan = std::make_shared<const QByteArray>(j("{'symbol':[64,48],'places':[10,10,90,10]}"));
        const auto planOf = [](const QByteArray& m) { return QJsonDocument::fromJson(m).object().value("plan"); };
        h.hub.opened(1, "127.0.0.1");
        h.hub.received(1, helloMessage({}));
        QVERIFY(planOf(h.hub.updates(s).at(0).second).isObject());
        s.levels[1] = 50;
        QVERIFY(planOf(h.hub.updates(s).at(0).second).isUndefined());

        h.hub.opened(2, "127.0.0.1");
        h.hub.received(2, helloMessage({}));
        const auto second = h.hub.updates(s);
        QCOMPARE(second.size(), std::size_t(1)); // device 1 has nothing new
        QCOMPARE(second[0].first, 2);
        QVERIFY(planOf(second[0].second).isObject());

        s.plan = std::make_shared<const QByteArray>(j("{'symbol':[64,48],'places':[20,10,90,10]}"));
        const auto both = h.hub.updates(s);
        QCOMPARE(both.size(), std::size_t(2));
        for (const auto& [id, message] : both)
            QCOMPARE(planOf(message).toObject().value("places").toArray().at(0).toInt(), 20);

        h.hub.opened(3, "127.0.0.1"); // not yet admitted
        const auto early = h.hub.received(3, j("{'type':'planlevel','channels':[1],'level':100}"));
        QVERIFY(!early.request);
        QCOMPARE(reasonOf(early.messages.at(0)), QStringLiteral("not paired"));
        const auto asked = h.hub.received(1, j("{'type':'planlevel','channels':[2,1],'level':40}"));
        QVERIFY(asked.request && asked.request->kind == WebRequest::Kind::PlanLevel);
        QCOMPARE(asked.request->channels, (std::vector<int>{2, 1}));
        const auto hostile = h.hub.received(1, j("{'type':'planlevel','channels':[1,13],'level':40}"));
        QVERIFY(!hostile.request);
        QCOMPARE(reasonOf(hostile.messages.at(0)), QStringLiteral("bad message"));
    }
};

QTEST_GUILESS_MAIN(TestWebSessions)
#include "test_sessions.moc"
