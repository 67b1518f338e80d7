// Devices on the web remote over real loopback sockets, through the real server: each row is an
// attack from another address or socket, and each ends with the operator's honest device still
// served and the stage where it was.
#include "platform/SteadyClock.h"
#include "support/ManualClock.h"
#include "support/RawWebSocket.h"
#include "support/WebRemoteRig.h"
#include "webremote/PairedTokens.h"
#include "webremote/PairingGate.h"
#include "webremote/WebRemoteHub.h"

#include <QElapsedTimer>
#include <QTest>
#include <memory>
#include <vector>

namespace {

QHostAddress loopback(int last)
{
    return QHostAddress(QStringLiteral("127.0.0.%1").arg(last));
}

// A console of 12 channels with a look on stage and the web remote on a free port, for this
// computer only or for other devices (then they pair).
template <typename ClockType> struct Stage : WebRemoteRig<ClockType> {
    explicit Stage(bool otherDevices)
    {
        this->console.setNumChannels(12);
        for (int c = 0; c < 12; ++c)
            this->console.setFaderPosition(c, 100 - 8 * c);
        this->console.updateLevels();
        WebRemoteSettings s;
        s.enabled = true;
        s.port = 0;
        s.allowNetwork = otherDevices;
        problem = this->web.apply(s);
        look = this->console.dmxOut;
    }
    std::unique_ptr<RawWebSocket> connect(int address = 1)
    {
        return std::make_unique<RawWebSocket>(loopback(address), this->web.port());
    }
    // Pairs a device with the code the console shows; returns its token.
    QString pair(RawWebSocket& device)
    {
        device.send(
            QStringLiteral("{\"type\":\"pair\",\"code\":\"%1\"}").arg(this->web.pairingCode()).toUtf8());
        const QString token = device.waitFor("paired").value("token").toString();
        return device.waitFor("welcome").isEmpty() ? QString() : token;
    }
    // The honest device moves the crossfader and sees it on the console.
    bool steers(RawWebSocket& device, int to)
    {
        device.send(QStringLiteral("{\"type\":\"xfade\",\"value\":%1}").arg(to).toUtf8());
        return QTest::qWaitFor([&] { return this->console.crossfader() == to; }, 3000);
    }
    bool stageAsItWas() const { return this->console.dmxOut == look; }

    QString problem;
    std::array<std::uint8_t, Console::kSlots + 1> look{};
};

} // namespace

class TestWebDevices : public QObject {
    Q_OBJECT
private slots:
    // One address guesses until it is locked; the operator's phone on another pairs at once.
    void wrongCodesFromOneAddressThenARightCodeFromAnother()
    {
        Stage<ManualClock> stage(true);
        QVERIFY2(stage.problem.isEmpty(), qPrintable(stage.problem));
        auto guesser = stage.connect(2);
        QVERIFY(guesser->open());
        for (int i = 0; i < PairingGate::kMostWrongCodes + 3; ++i) {
            const QString wrong = stage.web.pairingCode() == "000000" ? "000001" : "000000";
            guesser->send(QStringLiteral("{\"type\":\"pair\",\"code\":\"%1\"}").arg(wrong).toUtf8());
            QCOMPARE(guesser->waitFor("refused").value("reason").toString(),
                     i < PairingGate::kMostWrongCodes ? QStringLiteral("wrong code")
                                                      : QStringLiteral("locked"));
        }
        QVERIFY(stage.web.wrongCodesReport().contains("127.0.0.2 5 (locked)"));

        auto phone = stage.connect(3);
        phone->send("{'type':'hello','token':''}");
        QVERIFY(!phone->waitFor("pair").isEmpty());
        QVERIFY(!stage.pair(*phone).isEmpty());
        QVERIFY(stage.stageAsItWas());
        QVERIFY(stage.steers(*phone, 130));
        QVERIFY(guesser->open()); // locked, not thrown out: its page says for how long
    }

    // A device sending records as fast as it can: five a second get through.
    void aRecordFloodIsHeldToFiveASecond()
    {
        Stage<ManualClock> stage(false);
        auto device = stage.connect();
        device->send("{'type':'hello'}");
        QVERIFY(!device->waitFor("welcome").isEmpty());
        const int cuesBefore = stage.console.cueTable().rowCount();
        for (int n = 1; n <= 40; ++n)
            device->send(QStringLiteral("{\"type\":\"command\",\"line\":\"R%1\"}").arg(n).toUtf8());
        const auto refused = [&] {
            return std::count_if(device->received.begin(), device->received.end(),
                                 [](const QByteArray& m) { return m.contains("too many changes"); });
        };
        QTRY_COMPARE(int(refused()), 40 - WebRemoteHub::kShowChangesPerSecond);
        QVERIFY(device->waitFor("refused").value("text").toString().contains("records a second"));
        // The fresh table's empty row stays beside the five cues.
        QCOMPARE(stage.console.cueTable().rowCount(), cuesBefore + WebRemoteHub::kShowChangesPerSecond);
        QVERIFY(stage.stageAsItWas());
        QVERIFY(stage.steers(*device, 99));
    }

    // The seventeenth pairing forgets the first device: its open socket is closed at once.
    void theSeventeenthPairingClosesTheForgottenSocket()
    {
        Stage<ManualClock> stage(true);
        auto first = stage.connect(2);
        QVERIFY(!stage.pair(*first).isEmpty());
        std::unique_ptr<RawWebSocket> last;
        for (int n = 2; n <= PairedTokens::kMostTokens + 1; ++n) {
            last = stage.connect(n + 1);
            QVERIFY(!stage.pair(*last).isEmpty());
            QCOMPARE(first->open(), n <= PairedTokens::kMostTokens);
        }
        QVERIFY(first->waitClosed());
        QCOMPARE(int(stage.web.pairedDevices().size()), PairedTokens::kMostTokens);
        QVERIFY(stage.stageAsItWas());
        QVERIFY(stage.steers(*last, 12));
    }

    void revokingClosesTheDevicesSockets()
    {
        Stage<ManualClock> stage(true);
        auto phone = stage.connect(2);
        const QString token = stage.pair(*phone);
        auto tablet = stage.connect(3);
        QVERIFY(!stage.pair(*tablet).isEmpty());
        auto phoneAgain = stage.connect(2); // the same device on a second socket
        phoneAgain->send(QStringLiteral("{\"type\":\"hello\",\"token\":\"%1\"}").arg(token).toUtf8());
        QVERIFY(!phoneAgain->waitFor("welcome").isEmpty());

        stage.web.revoke(PairedTokens::hashOf(token));
        QVERIFY(phone->waitClosed());
        QVERIFY(phoneAgain->waitClosed());
        QVERIFY(stage.stageAsItWas());
        QVERIFY(stage.steers(*tablet, 200));
        // The token opens nothing any more.
        auto back = stage.connect(2);
        back->send(QStringLiteral("{\"type\":\"hello\",\"token\":\"%1\"}").arg(token).toUtf8());
        QVERIFY(!back->waitFor("pair").isEmpty());
    }

    // Sockets that never pair take no device place, and this computer's pages are one device:
    // however many an attacker opens, the operator's page or paired phone still gets in.
    void theOperatorFindsAPlace_data()
    {
        QTest::addColumn<bool>("otherDevices");
        QTest::newRow("unpaired sockets") << true;
        QTest::newRow("pages on this computer") << false;
    }
    void theOperatorFindsAPlace()
    {
        QFETCH(bool, otherDevices);
        Stage<ManualClock> stage(otherDevices);
        QString token;
        if (otherDevices) {
            auto phone = stage.connect(2);
            token = stage.pair(*phone);
        }
        std::vector<std::unique_ptr<RawWebSocket>> squatters;
        for (int n = 0; n < WebRemoteHub::kMostDevices + 2; ++n) {
            squatters.push_back(stage.connect(10 + n));
            squatters.back()->send("{'type':'hello','token':''}");
            QVERIFY(!squatters.back()->waitFor(otherDevices ? "pair" : "welcome").isEmpty());
        }
        auto phone = stage.connect(2);
        phone->send(QStringLiteral("{\"type\":\"hello\",\"token\":\"%1\"}").arg(token).toUtf8());
        QVERIFY(!phone->waitFor("welcome").isEmpty());
        QVERIFY(stage.stageAsItWas());
        QVERIFY(stage.steers(*phone, 77));
    }

    // A socket that says nothing is closed by the console's own timer after 5 s, with no other
    // event to wake it; a page that said hello stays.
    void aSilentWebSocketIsClosed()
    {
        Stage<SteadyClock> stage(false);
        auto page = stage.connect();
        page->send("{'type':'hello'}");
        QVERIFY(!page->waitFor("welcome").isEmpty());
        QElapsedTimer waited;
        waited.start();
        auto silent = stage.connect(2);
        QVERIFY(silent->open());
        QVERIFY(silent->waitClosed(int(WebRemoteHub::kHelloDeadlineMs) + 2000));
        QVERIFY(waited.elapsed() >= WebRemoteHub::kHelloDeadlineMs - 50);
        QVERIFY(page->open());
        QVERIFY(stage.stageAsItWas());
        QVERIFY(stage.steers(*page, 255));
    }
};

QTEST_MAIN(TestWebDevices)
#include "test_devices.moc"
