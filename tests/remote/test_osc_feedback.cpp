#include "support/OscArgs.h"
#include "support/OscControlRig.h"

#include <QTest>
#include <map>
#include <set>

namespace {

// What one feedback call sent: "host:port path value" per message, sorted.
QStringList sentLines(const std::vector<OscMessage>& messages)
{
    QStringList lines;
    for (const OscMessage& m : messages) {
        QString value;
        for (const OscArgument& a : m.arguments)
            value += a.type == 'f'   ? QString::number(a.real, 'g', 4)
                     : a.type == 's' ? '"' + a.text + '"'
                                     : QString::number(a.integer);
        lines << QStringLiteral("%1:%2 %3 %4").arg(m.host).arg(m.port).arg(m.path, value);
    }
    lines.sort();
    return lines;
}

// Three channels, two submasters; Scene A holds channel 3 at 50 and is live.
RemoteState smallState()
{
    RemoteState s;
    s.sceneA = {0, 0, 50};
    s.sceneB = {0, 0, 0};
    s.live = {0, 0, 50};
    s.submasters = {0, 255};
    s.cueA = QStringLiteral("1");
    s.cueB = QStringLiteral("2");
    return s;
}

} // namespace

// The state goes back to the clients that asked for it: everything to a newcomer, then only what
// changed, on the addresses that move the same controls.
class TestOscFeedback : public QObject {
    Q_OBJECT

    struct Rig : OscControlRig {
        Rig() : OscControlRig(3, 2) {}
        void subscribe(const QString& args = {}, const QString& host = QStringLiteral("10.0.0.5"),
                       std::uint16_t port = 9000)
        {
            QVERIFY(control.receive(oscMessage("/lanternworks/feedback", args, host, port)).empty());
        }
    };

private slots:
    void newcomerGetsEverythingThenOnlyChanges()
    {
        Rig rig;
        RemoteState state = smallState();
        QVERIFY(rig.control.feedback(state).empty()); // nobody asked
        rig.subscribe();
        QCOMPARE(sentLines(rig.control.feedback(state)),
                 QStringList({"10.0.0.5:9000 /lanternworks/blackout 0",
                              "10.0.0.5:9000 /lanternworks/chan/1 0",
                              "10.0.0.5:9000 /lanternworks/chan/2 0",
                              "10.0.0.5:9000 /lanternworks/chan/3 0.5",
                              "10.0.0.5:9000 /lanternworks/cue/a \"1\"",
                              "10.0.0.5:9000 /lanternworks/cue/b \"2\"",
                              "10.0.0.5:9000 /lanternworks/fadetime/left \"\"",
                              "10.0.0.5:9000 /lanternworks/fading 0",
                              "10.0.0.5:9000 /lanternworks/gm 1",
                              "10.0.0.5:9000 /lanternworks/live/1 0",
                              "10.0.0.5:9000 /lanternworks/live/2 0",
                              "10.0.0.5:9000 /lanternworks/live/3 0.5",
                              "10.0.0.5:9000 /lanternworks/scene/a/1 0",
                              "10.0.0.5:9000 /lanternworks/scene/a/2 0",
                              "10.0.0.5:9000 /lanternworks/scene/a/3 0.5",
                              "10.0.0.5:9000 /lanternworks/scene/b/1 0",
                              "10.0.0.5:9000 /lanternworks/scene/b/2 0",
                              "10.0.0.5:9000 /lanternworks/scene/b/3 0",
                              "10.0.0.5:9000 /lanternworks/sub/1 0",
                              "10.0.0.5:9000 /lanternworks/sub/2 1",
                              "10.0.0.5:9000 /lanternworks/xfade 0"}));
        QVERIFY(rig.control.feedback(state).empty());

        // A Go under way: Scene B's cue comes up, and once the crossfader has left Scene A's end
        // the channel faders show Scene B, the live scene.
        state.sceneB = {100, 0, 0};
        state.crossfader = 128;
        state.sceneBLive = true;
        state.live = {50, 0, 25};
        state.fadeRunning = true;
        state.fadeTimeLeft = QStringLiteral("2.5");
        QCOMPARE(
            sentLines(rig.control.feedback(state)),
            QStringList({"10.0.0.5:9000 /lanternworks/chan/1 1", "10.0.0.5:9000 /lanternworks/chan/3 0",
                         "10.0.0.5:9000 /lanternworks/fadetime/left \"2.5\"",
                         "10.0.0.5:9000 /lanternworks/fading 1", "10.0.0.5:9000 /lanternworks/live/1 0.5",
                         "10.0.0.5:9000 /lanternworks/live/3 0.25", "10.0.0.5:9000 /lanternworks/scene/b/1 1",
                         "10.0.0.5:9000 /lanternworks/xfade 0.502"}));
        state.blackout = true;
        state.grandMaster = 0;
        state.cueA = QStringLiteral("3");
        QCOMPARE(
            sentLines(rig.control.feedback(state)),
            QStringList({"10.0.0.5:9000 /lanternworks/blackout 1", "10.0.0.5:9000 /lanternworks/cue/a \"3\"",
                         "10.0.0.5:9000 /lanternworks/gm 0"}));
    }

    // Subscribing: from the sender's port, or to a port named in the message; renewing sends
    // everything again; 0 ends it, from either port.
    void subscriptions_data()
    {
        QTest::addColumn<QString>("subscribe");   // arguments of the subscription, sent from port 53000
        QTest::addColumn<QString>("unsubscribe"); // arguments of the unsubscription
        QTest::addColumn<int>("unsubscribeFrom");
        QTest::addColumn<int>("replyPort"); // where the feedback goes, 0: nowhere
        QTest::addColumn<bool>("ended");
        QTest::newRow("bare") << ""
                              << "i:0" << 53000 << 53000 << true;
        QTest::newRow("on") << "i:1"
                            << "F" << 53000 << 53000 << true;
        QTest::newRow("true") << "T"
                              << "f:0" << 53000 << 53000 << true;
        QTest::newRow("port named") << "i:1|i:9001"
                                    << "i:0" << 53000 << 9001 << true;
        QTest::newRow("port as float") << "f:1|f:9001"
                                       << "i:0|i:9001" << 40000 << 9001 << true;
        QTest::newRow("off from the reply port") << "i:1|i:9001"
                                                 << "i:0" << 9001 << 9001 << true;
        QTest::newRow("off from a stranger") << "i:1|i:9001"
                                             << "i:0" << 40000 << 9001 << false;
        QTest::newRow("off for another port") << "i:1|i:9001"
                                              << "i:0|i:9002" << 53000 << 9001 << false;
        QTest::newRow("port 0") << "i:1|i:0"
                                << "" << 0 << 0 << false;
        QTest::newRow("port too high") << "i:1|i:70000"
                                       << "" << 0 << 0 << false;
        QTest::newRow("port fraction") << "i:1|f:9000.5"
                                       << "" << 0 << 0 << false;
        QTest::newRow("port string") << "i:1|s:9000"
                                     << "" << 0 << 0 << false;
        QTest::newRow("string") << "s:on"
                                << "" << 0 << 0 << false;
        QTest::newRow("three") << "i:1|i:9000|i:1"
                               << "" << 0 << 0 << false;
    }
    void subscriptions()
    {
        QFETCH(QString, subscribe);
        QFETCH(QString, unsubscribe);
        QFETCH(int, unsubscribeFrom);
        QFETCH(int, replyPort);
        QFETCH(bool, ended);
        Rig rig;
        rig.subscribe(subscribe, "10.0.0.5", 53000);
        QCOMPARE(rig.lines.size(), replyPort == 0 ? 1 : 0);
        const std::vector<OscMessage> first = rig.control.feedback(smallState());
        QCOMPARE(first.empty(), replyPort == 0);
        for (const OscMessage& m : first)
            QCOMPARE(int(m.port), replyPort);
        if (replyPort == 0)
            return;

        rig.subscribe(subscribe, "10.0.0.5", 53000); // renewed: everything again, to one client
        QCOMPARE(rig.control.feedback(smallState()).size(), first.size());
        QCOMPARE(rig.control.clientCount(), std::size_t(1));

        rig.subscribe(unsubscribe, "10.0.0.5", std::uint16_t(unsubscribeFrom));
        QCOMPARE(rig.control.clientCount(), std::size_t(ended ? 0 : 1));
        rig.subscribe(unsubscribe, "10.0.0.6", std::uint16_t(unsubscribeFrom)); // another host ends nothing
        QCOMPARE(rig.control.clientCount(), std::size_t(ended ? 0 : 1));
    }

    // Newcomers never push the operator's tablet off the list: eight subscriptions from made-up
    // ports, on another machine or on the tablet's own, take the places their address may have
    // and the free ones, and the rest are refused and logged. The tablet keeps its feedback.
    void newcomersDoNotPushTheTabletOff_data()
    {
        QTest::addColumn<QString>("tablet");
        QTest::addColumn<QString>("others"); // the eight come from this address
        QTest::addColumn<int>("othersIn");
        QTest::newRow("from another machine") << "10.0.0.5"
                                              << "10.0.0.66" << int(OscSubscriptions::kMostPerAddress);
        QTest::newRow("from the tablet's machine")
            << "127.0.0.1"
            << "127.0.0.1" << int(OscSubscriptions::kMostPerAddress) - 1;
    }
    void newcomersDoNotPushTheTabletOff()
    {
        QFETCH(QString, tablet);
        QFETCH(QString, others);
        QFETCH(int, othersIn);
        Rig rig;
        rig.subscribe({}, tablet, 9000);
        for (int i = 1; i <= 8; ++i)
            rig.subscribe({}, others, std::uint16_t(40000 + i));
        QCOMPARE(int(rig.control.clientCount()), 1 + othersIn);
        std::map<QString, std::set<std::uint16_t>> fed; // ports by host
        for (const OscMessage& m : rig.control.feedback(smallState()))
            fed[m.host].insert(m.port);
        QVERIFY(fed[tablet].count(9000));
        QCOMPARE(rig.lines.size(), 1); // one line a second, counting the rest
        QVERIFY2(rig.lines.first().contains(QStringLiteral("clients of that address already have it")),
                 qPrintable(rig.lines.first()));

        // Five other machines: three find a place, the list holds eight, the last two are refused.
        for (int i = 1; i <= 5; ++i)
            rig.subscribe({}, QStringLiteral("10.0.1.%1").arg(i), 9000);
        QCOMPARE(rig.control.clientCount(), OscSubscriptions::kMostClients);
        rig.clock.advance(1000);
        rig.subscribe({}, "10.0.2.1", 9000);
        QVERIFY2(rig.lines.last().contains(QStringLiteral("8 clients already have it")),
                 qPrintable(rig.lines.last()));
    }

    // A subscription not renewed lapses after kExpiryMs and frees its place; subscribing again or
    // any message from the client renews it.
    void subscriptionsLapseUnlessRenewed()
    {
        Rig rig;
        rig.subscribe({}, "10.0.0.1", 9000); // renews by subscribing
        rig.subscribe({}, "10.0.0.2", 9000); // renews by pressing Go
        rig.subscribe({}, "10.0.0.3", 9000); // goes quiet
        rig.control.feedback(smallState());
        const std::int64_t step = OscSubscriptions::kExpiryMs / 2;
        for (int round = 0; round < 3; ++round) {
            rig.clock.advance(step);
            rig.subscribe({}, "10.0.0.1", 9000);
            QCOMPARE(rig.control.receive(oscMessage("/lanternworks/go", "", "10.0.0.2", 9000)).size(),
                     std::size_t(1));
        }
        const std::vector<OscMessage> sent = rig.control.feedback(smallState());
        std::set<QString> hosts;
        for (const OscMessage& m : sent)
            hosts.insert(m.host);
        QCOMPARE(hosts, (std::set<QString>{"10.0.0.1"})); // renewed by subscribing: everything again
        QCOMPARE(rig.control.clientCount(), std::size_t(2));
        QVERIFY2(rig.lines.last().contains(
                     QStringLiteral("OSC feedback to 10.0.0.3:9000 from now on: not renewed for 5 "
                                    "minutes")),
                 qPrintable(rig.lines.join('\n')));

        // The place it freed is there for a newcomer even on a full list.
        for (int i = 1; i <= 6; ++i)
            rig.subscribe({}, QStringLiteral("10.0.1.%1").arg(i), 9000);
        QCOMPARE(rig.control.clientCount(), OscSubscriptions::kMostClients);
        rig.clock.advance(OscSubscriptions::kExpiryMs + 1);
        rig.subscribe({}, "10.0.2.1", 9000);
        QCOMPARE(rig.control.clientCount(), std::size_t(1));
        rig.control.dropClients();
        QVERIFY(rig.control.feedback(smallState()).empty());
    }

    // A large console and a crossfade that changes every channel on every call: each call stays
    // within its bound, the masters go first, and yet every channel reaches every client in turn.
    void floodsAreSpreadOverCalls()
    {
        Rig rig;
        rig.subscribe({}, "10.0.0.1");
        rig.subscribe({}, "10.0.0.2");
        RemoteState state;
        state.sceneA.assign(512, 0);
        state.sceneB.assign(512, 0);
        state.live.assign(512, 0);
        state.submasters.assign(256, 0);
        std::map<QString, std::set<QString>> livePathsSent; // by host
        int calls = 0;
        for (int step = 1; step <= 40; ++step) {
            state.crossfader = step;
            for (int& level : state.live)
                level = step;
            const std::vector<OscMessage> sent = rig.control.feedback(state);
            QVERIFY(sent.size() <= OscControl::kMostFeedbackPerCall);
            ++calls;
            bool xfadeSeen = false;
            for (const OscMessage& m : sent) {
                xfadeSeen |= m.host == "10.0.0.1" && m.path == "/lanternworks/xfade";
                if (m.path.startsWith("/lanternworks/live/"))
                    livePathsSent[m.host].insert(m.path);
            }
            QVERIFY2(xfadeSeen, qPrintable(QString::number(step)));
        }
        QCOMPARE(livePathsSent["10.0.0.1"].size(), std::size_t(512));
        QCOMPARE(livePathsSent["10.0.0.2"].size(), std::size_t(512));
    }

    // A new subscriber may move a control before its first round of feedback went out: it still
    // gets everything in that round.
    void controlsBeforeTheFirstRound()
    {
        Rig rig;
        rig.subscribe({}, "10.0.0.1", 9000);
        QCOMPARE(rig.control.receive(oscMessage("/lanternworks/blackout", "T", "10.0.0.1", 9000)).size(),
                 std::size_t(1));
        QCOMPARE(rig.control.receive(oscMessage("/lanternworks/chan/3", "f:1", "10.0.0.1", 9000)).size(),
                 std::size_t(1));
        RemoteState state = smallState();
        state.blackout = true;
        const QStringList sent = sentLines(rig.control.feedback(state));
        QVERIFY(sent.contains("10.0.0.1:9000 /lanternworks/blackout 1"));
        QCOMPARE(sent.size(), 21);
    }

    // A fader that sent a value shows it already: it is not sent back to that client (a finger's
    // fader would jump), but it is sent to the others, and so is everything else that moved with
    // it. A value the console did not take is sent back to correct the fader.
    void controlsAreNotEchoed()
    {
        Rig rig;
        rig.subscribe({}, "10.0.0.1", 9000);
        rig.subscribe({}, "10.0.0.2", 9000);
        RemoteState state = smallState();
        rig.control.feedback(state);

        QCOMPARE(rig.control.receive(oscMessage("/lanternworks/chan/2", "f:0.8", "10.0.0.1", 9000)).size(),
                 std::size_t(1));
        QCOMPARE(rig.control.receive(oscMessage("/lanternworks/gm", "f:0.5", "10.0.0.1", 9000)).size(),
                 std::size_t(1));
        state.sceneA[1] = 80;
        state.live[1] = 80;
        state.grandMaster = 200; // not what was sent (128): the fader is corrected
        QCOMPARE(sentLines(rig.control.feedback(state)),
                 QStringList(
                     {"10.0.0.1:9000 /lanternworks/gm 0.7843", "10.0.0.1:9000 /lanternworks/live/2 0.8",
                      "10.0.0.1:9000 /lanternworks/scene/a/2 0.8", "10.0.0.2:9000 /lanternworks/chan/2 0.8",
                      "10.0.0.2:9000 /lanternworks/gm 0.7843", "10.0.0.2:9000 /lanternworks/live/2 0.8",
                      "10.0.0.2:9000 /lanternworks/scene/a/2 0.8"}));

        // An XY pad's two values reach no single feedback address: both are sent back.
        rig.control.receive(oscMessage("/lanternworks/xfade", "f:0|f:1", "10.0.0.1", 9000));
        state.grandMaster = 255;
        QCOMPARE(sentLines(rig.control.feedback(state)),
                 QStringList({"10.0.0.1:9000 /lanternworks/gm 1", "10.0.0.2:9000 /lanternworks/gm 1"}));
    }
};

QTEST_APPLESS_MAIN(TestOscFeedback)
#include "test_osc_feedback.moc"
