// Who may steer the console from a page: pairing by code, tokens kept hashed, the bounds on
// devices and messages, and the updates each device is sent.
#include "remote/IgnoredMessageLog.h"
#include "support/ManualClock.h"
#include "support/MemorySettings.h"
#include "webremote/MessageRate.h"
#include "webremote/PairedTokens.h"
#include "webremote/WebRemoteHub.h"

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

QByteArray helloMessage(const QString& token)
{
    return QJsonDocument(QJsonObject{{"type", "hello"}, {"token", token}}).toJson(QJsonDocument::Compact);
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

    void fiveWrongCodesLockPairingForAMinute()
    {
        Hub h;
        h.hub.setPairingRequired(true);
        h.hub.opened(1, "10.0.0.5");
        const QString code = h.hub.pairing().code();
        const QString wrong = code == "000000" ? "000001" : "000000";
        for (int i = 0; i < PairingGate::kMostWrongCodes; ++i) {
            h.clock.advance(1000); // within the message allowance
            QCOMPARE(reasonOf(h.hub.received(1, pairMessage(wrong)).messages.at(0)), QStringLiteral("wrong code"));
        }
        // Even the right code is refused while locked; the page is told how long.
        const auto locked = h.hub.received(1, pairMessage(code));
        QCOMPARE(reasonOf(locked.messages.at(0)), QStringLiteral("locked"));
        QCOMPARE(QJsonDocument::fromJson(locked.messages.at(0)).object().value("seconds").toInt(), 60);
        QVERIFY(!h.hub.received(1, j("{'type':'go'}")).request);

        h.clock.advance(PairingGate::kLockMs - 1);
        QCOMPARE(reasonOf(h.hub.received(1, pairMessage(code)).messages.at(0)), QStringLiteral("locked"));
        h.clock.advance(1);
        QCOMPARE(typeOf(h.hub.received(1, pairMessage(code)).messages.at(0)), QStringLiteral("paired"));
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

    void atMostEightDevices()
    {
        Hub h;
        for (int id = 1; id <= WebRemoteHub::kMostDevices; ++id) {
            h.hub.opened(id, "127.0.0.1");
            QVERIFY(!h.hub.received(id, helloMessage({})).close);
        }
        h.hub.opened(9, "127.0.0.1");
        const auto ninth = h.hub.received(9, helloMessage({}));
        QVERIFY(ninth.close);
        QCOMPARE(reasonOf(ninth.messages.back()), QStringLiteral("busy"));
        h.hub.closed(3);
        h.hub.opened(10, "127.0.0.1");
        QVERIFY(!h.hub.received(10, helloMessage({})).close);
        QCOMPARE(h.hub.admittedCount(), WebRemoteHub::kMostDevices);
    }

    void aFloodIsCutToTheAllowance()
    {
        Hub h;
        h.hub.opened(1, "127.0.0.1");
        h.hub.received(1, helloMessage({}));
        int taken = 0;
        for (int i = 0; i < 1000; ++i)
            taken += h.hub.received(1, j("{'type':'go'}")).request ? 1 : 0;
        QCOMPARE(taken, MessageRate::kBurst - 1); // the hello took one
        h.clock.advance(1000);
        taken = 0;
        for (int i = 0; i < 1000; ++i)
            taken += h.hub.received(1, j("{'type':'go'}")).request ? 1 : 0;
        QCOMPARE(taken, MessageRate::kPerSecond);
        // One line a second at most, however long the flood.
        QCOMPARE(h.lines.size(), 2);
        QVERIFY(h.lines.last().contains("more than 50 messages a second"));
    }

    void badMessagesAskNothingAndAreLoggedOnceASecond()
    {
        Hub h;
        h.hub.opened(1, "127.0.0.1");
        h.hub.received(1, helloMessage({}));
        for (const QByteArray bad : {QByteArray("{"), j("{'type':'xfade','value':999}"),
                                     j("{'type':'format-disk'}")}) {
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
};

QTEST_GUILESS_MAIN(TestWebSessions)
#include "test_sessions.moc"
