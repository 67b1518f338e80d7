// The page's messages read into console actions, and the state sent back as deltas.
#include "engine/StagePlan.h"
#include "webremote/WebPlan.h"
#include "webremote/WebRequest.h"
#include "webremote/WebState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// JSON written with single quotes, for legible tables.
QByteArray j(const char* text) { return QByteArray(text).replace('\'', '"'); }

} // namespace

// The decode table sends each message through web_request::decode with 24 channels. The later
// slots compare web_state::delta of one state against another, or against none.
class TestWebMessages : public QObject {
    Q_OBJECT
private slots:
    void decode_data()
    {
        QTest::addColumn<QByteArray>("message");
        // The expected column is describe() of the decoded actions for the Actions kind, or the
        // text that decode builds for the other kinds.
        QTest::addColumn<QString>("expected"); // describe() of the actions, "rig on 3 80", "hello ..", or "none"

        QTest::newRow("go") << j("{'type':'go'}") << "Go";
        QTest::newRow("back") << j("{'type':'back'}") << "Back";
        // Fields the type does not use are ignored.
        QTest::newRow("cut, extra fields ignored") << j("{'type':'cut','x':1}") << "Cut";
        QTest::newRow("hold") << j("{'type':'hold'}") << "Hold";
        QTest::newRow("resume") << j("{'type':'resume'}") << "Resume";
        QTest::newRow("blackout on") << j("{'type':'blackout','on':true}") << "Blackout 1";
        QTest::newRow("blackout off") << j("{'type':'blackout','on':false}") << "Blackout 0";
        // "on" must be a JSON boolean; 1 is refused.
        QTest::newRow("blackout as number") << j("{'type':'blackout','on':1}") << "none";
        QTest::newRow("crossfader") << j("{'type':'xfade','value':128}") << "Crossfader 128";
        // 255.0 is whole, so it passes as 255. The fraction, the text, 256 and -1 are all refused.
        QTest::newRow("crossfader ends") << j("{'type':'xfade','value':255.0}") << "Crossfader 255";
        QTest::newRow("crossfader above range") << j("{'type':'xfade','value':256}") << "none";
        QTest::newRow("crossfader below range") << j("{'type':'xfade','value':-1}") << "none";
        QTest::newRow("crossfader fraction") << j("{'type':'xfade','value':1.5}") << "none";
        QTest::newRow("crossfader as text") << j("{'type':'xfade','value':'10'}") << "none";
        QTest::newRow("crossfader huge") << j("{'type':'xfade','value':1e400}") << "none";
        // JSON has no NaN, so the document itself fails to parse.
        QTest::newRow("crossfader NaN") << j("{'type':'xfade','value':NaN}") << "none";
        QTest::newRow("grand master") << j("{'type':'gm','value':0}") << "GrandMaster 0";
        QTest::newRow("fade time") << j("{'type':'fadetime','seconds':2.5}") << "FadeTime 2.5";
        // The seconds are rounded to tenths: 3.14159 becomes 3.1.
        QTest::newRow("fade time rounded to tenths") << j("{'type':'fadetime','seconds':3.14159}")
                                                     << "FadeTime 3.1";
        QTest::newRow("fade time negative") << j("{'type':'fadetime','seconds':-1}") << "none";
        QTest::newRow("fade time too long") << j("{'type':'fadetime','seconds':3601}") << "none";
        QTest::newRow("command") << j("{'type':'command','line':'1/5@50'}") << "Command 1/5@50";
        QTest::newRow("command empty") << j("{'type':'command','line':'  '}") << "none";
        // The C++ "\\r" puts a backslash and r into the JSON, which reads them as a carriage
        // return, and the line is then refused.
        QTest::newRow("command with control character") << j("{'type':'command','line':'1@5\\r'}") << "none";
        // 257 characters in the line are refused.
        QTest::newRow("command too long") << (j("{'type':'command','line':'") + QByteArray(257, '1') + j("'}"))
                                          << "none";
        // Channels run from 1 up to the count passed to decode, 24 here. The level must be at most
        // 100 and must be present.
        QTest::newRow("rig check") << j("{'type':'rig','on':true,'channel':3,'level':80}") << "rig on 3 80";
        QTest::newRow("rig check last channel") << j("{'type':'rig','on':false,'channel':24,'level':0}")
                                                << "rig off 24 0";
        QTest::newRow("rig check beyond channels") << j("{'type':'rig','on':true,'channel':25,'level':80}")
                                                   << "none";
        QTest::newRow("rig check level above 100") << j("{'type':'rig','on':true,'channel':1,'level':101}")
                                                   << "none";
        QTest::newRow("rig check without level") << j("{'type':'rig','on':true,'channel':1}") << "none";
        QTest::newRow("rig next") << j("{'type':'rigstep','step':1}") << "step 1";
        QTest::newRow("rig previous") << j("{'type':'rigstep','step':-1}") << "step -1";
        // Only steps of +1 and -1 are read.
        QTest::newRow("rig step of two") << j("{'type':'rigstep','step':2}") << "none";
        QTest::newRow("hello with token") << j("{'type':'hello','token':'abc'}") << "hello abc";
        // A hello without a token decodes with empty text, so the expected string ends in a space.
        QTest::newRow("hello without token") << j("{'type':'hello'}") << "hello ";
        QTest::newRow("hello with number token") << j("{'type':'hello','token':5}") << "none";
        // The code's surrounding spaces are trimmed.
        QTest::newRow("pair") << j("{'type':'pair','code':' 123456 '}") << "pair 123456";
        QTest::newRow("unknown type") << j("{'type':'reboot'}") << "none";
        QTest::newRow("no type") << j("{'value':1}") << "none";
        // The top level must be a JSON object.
        QTest::newRow("array") << j("[{'type':'go'}]") << "none";
        QTest::newRow("not JSON") << QByteArray("go") << "none";
        QTest::newRow("truncated") << j("{'type':'go'") << "none";
        QTest::newRow("empty") << QByteArray() << "none";
        // A message past the size limit is refused even though its content would decode.
        // largestMessageIsRead shows that exactly the limit is still read.
        QTest::newRow("over 4 KB") << (j("{'type':'go','pad':'") + QByteArray(4100, 'x') + j("'}")) << "none";

        // The Plan screen's selection at a level: the list is taken whole or not at all.
        QTest::newRow("plan level") << j("{'type':'planlevel','channels':[3,1,24],'level':50}") << "plan 50: 3 1 24";
        QTest::newRow("plan level out") << j("{'type':'planlevel','channels':[7],'level':0}") << "plan 0: 7";
        // Builds a list of every channel from 1 to 24. The rows below reuse it and add to it.
        QByteArray every = j("{'type':'planlevel','level':100,'channels':[1");
        for (int c = 2; c <= 24; ++c)
            every += ',' + QByteArray::number(c);
        QTest::newRow("plan level of every channel") << every + "]}" << "plan 100: 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24";
        // Adding 1 again makes 25 entries with a repeat, so the whole list is refused.
        QTest::newRow("plan level more than the channels") << every + ",1]}" << "none";
        QTest::newRow("plan level channel twice") << j("{'type':'planlevel','channels':[2,2],'level':50}") << "none";
        QTest::newRow("plan level channel 0") << j("{'type':'planlevel','channels':[0],'level':50}") << "none";
        QTest::newRow("plan level beyond channels") << j("{'type':'planlevel','channels':[25],'level':50}") << "none";
        QTest::newRow("plan level negative") << j("{'type':'planlevel','channels':[-3],'level':50}") << "none";
        QTest::newRow("plan level fraction") << j("{'type':'planlevel','channels':[1.5],'level':50}") << "none";
        QTest::newRow("plan level huge") << j("{'type':'planlevel','channels':[1e400],'level':50}") << "none";
        QTest::newRow("plan level as text") << j("{'type':'planlevel','channels':['3'],'level':50}") << "none";
        QTest::newRow("plan level null inside") << j("{'type':'planlevel','channels':[1,null],'level':50}") << "none";
        QTest::newRow("plan level nested") << j("{'type':'planlevel','channels':[[1]],'level':50}") << "none";
        QTest::newRow("plan level not a list") << j("{'type':'planlevel','channels':5,'level':50}") << "none";
        QTest::newRow("plan level none selected") << j("{'type':'planlevel','channels':[],'level':50}") << "none";
        QTest::newRow("plan level above 100") << j("{'type':'planlevel','channels':[1],'level':101}") << "none";
        QTest::newRow("plan level without level") << j("{'type':'planlevel','channels':[1]}") << "none";
        // The list itself is valid, but the padding takes the message past the size limit.
        QTest::newRow("plan level over 4 KB") << (every + ",1" + QByteArray(4096, ' ') + "]}") << "none";
    }

    void decode()
    {
        QFETCH(QByteArray, message);
        QFETCH(QString, expected);
        // 24 is the channel count that bounds rig and plan channels.
        const WebRequest r = web_request::decode(message, 24);
        QString got;
        switch (r.kind) {
        case WebRequest::Kind::None: got = QStringLiteral("none"); break;
        case WebRequest::Kind::Actions: got = describe(r.actions); break;
        case WebRequest::Kind::Rig:
            got = QStringLiteral("rig %1 %2 %3").arg(r.rigOn ? "on" : "off").arg(r.rigChannel).arg(r.rigLevel);
            break;
        case WebRequest::Kind::RigStep: got = QStringLiteral("step %1").arg(r.step); break;
        case WebRequest::Kind::Hello: got = QStringLiteral("hello ") + r.text; break;
        case WebRequest::Kind::Pair: got = QStringLiteral("pair ") + r.text; break;
        case WebRequest::Kind::PlanLevel: {
            QStringList channels;
            for (const int c : r.channels)
                channels << QString::number(c);
            got = QStringLiteral("plan %1: %2").arg(r.level).arg(channels.join(' '));
            break;
        }
        }
        QCOMPARE(got, expected);
        // A refusal text is present exactly when nothing was decoded.
        QCOMPARE(r.refusal.isEmpty(), r.kind != WebRequest::Kind::None);
    }

    // A message of exactly 4 KB is still read.
    void largestMessageIsRead()
    {
        QByteArray message = j("{'type':'go','pad':'");
        // The prefix {"type":"go","pad":" is 20 bytes and the closing "} is 2, so the x's fill the
        // rest to kLargestMessage.
        message += QByteArray(web_request::kLargestMessage - message.size() - 2, 'x') + j("'}");
        QCOMPARE(message.size(), web_request::kLargestMessage);
        // A go needs no channels, so a count of 1 is enough.
        QCOMPARE(web_request::decode(message, 1).kind, WebRequest::Kind::Actions);
    }

    void firstStateCarriesEverything()
    {
        WebState s;
        s.levels = {0, 50, 100};
        s.cueA = QStringLiteral("1");
        s.titleA = QStringLiteral("Opening");
        // With no earlier state, delta writes the whole state.
        const QJsonObject o = QJsonDocument::fromJson(web_state::delta(s, nullptr)).object();
        QCOMPARE(o.value("type").toString(), QStringLiteral("state"));
        QCOMPARE(o.value("levels").toArray().size(), 3);
        QCOMPARE(o.value("levels").toArray().at(1).toInt(), 50);
        QCOMPARE(o.value("titleA").toString(), QStringLiteral("Opening"));
        // The first state carries every field even when it is at its default.
        QVERIFY(o.contains("xfade") && o.contains("gm") && o.contains("blackout") && o.contains("rigOn"));
    }

    void laterStatesCarryOnlyWhatChanged()
    {
        WebState before;
        before.levels = {0, 50, 100};
        WebState now = before;
        // An unchanged state gives empty bytes, so there is nothing to send.
        QVERIFY(web_state::delta(now, &before).isEmpty());

        now.levels[1] = 60;
        now.blackout = true;
        const QJsonObject o = QJsonDocument::fromJson(web_state::delta(now, &before)).object();
        // QJsonObject keeps keys sorted. "changed" is keyed by 1-based channel, so levels[1] is
        // "2".
        QCOMPARE(o.keys(), (QStringList{"blackout", "changed", "type"}));
        QCOMPARE(o.value("changed").toObject(), (QJsonObject{{"2", 60}}));
        // Levels alone changing, several at once, with every other field as it was.
        WebState levelsOnly = before;
        levelsOnly.levels = {5, 50, 0};
        const QJsonObject l = QJsonDocument::fromJson(web_state::delta(levelsOnly, &before)).object();
        QCOMPARE(l.keys(), (QStringList{"changed", "type"}));
        // Worked: 0→5 at index 0 is "1", 100→0 at index 2 is "3", and the unchanged 50 is left
        // out.
        QCOMPARE(l.value("changed").toObject(), (QJsonObject{{"1", 5}, {"3", 0}}));

        // A new channel count sends every level again.
        now.levels.push_back(0);
        const QJsonObject grown = QJsonDocument::fromJson(web_state::delta(now, &before)).object();
        // When the channel count changes, the full levels array goes out instead of "changed".
        QCOMPARE(grown.value("levels").toArray().size(), 4);
    }

    // The kinds' marks go when some channel is not a Dimmer, and again only when they change.
    void kindMarksGoWhenTheyChange()
    {
        WebState dimmers;
        dimmers.levels = {0, 0, 0};
        dimmers.marks = {"", "", ""};
        // When every mark is empty, no marks key is written.
        QVERIFY(!QJsonDocument::fromJson(web_state::delta(dimmers, nullptr)).object().contains("marks"));
        WebState kinds = dimmers;
        kinds.marks[1] = "N";
        QCOMPARE(QJsonDocument::fromJson(web_state::delta(kinds, nullptr)).object().value("marks").toArray(),
                 (QJsonArray{"", "N", ""}));
        const QJsonObject o = QJsonDocument::fromJson(web_state::delta(kinds, &dimmers)).object();
        QCOMPARE(o.keys(), (QStringList{"marks", "type"}));
        // Going back to all empty sends the marks again, as empty strings.
        QCOMPARE(QJsonDocument::fromJson(web_state::delta(dimmers, &kinds)).object().value("marks").toArray(),
                 (QJsonArray{"", "", ""}));
    }

    // The plan and its picture go with the first state and again only when they are others; the
    // levels' deltas are the same bytes with or without a plan.
    void thePlanGoesOnceAndAgainWhenItChanges()
    {
        StagePlan plan;
        // Only channel 2 is placed, and its coordinates are rounded in the geometry to 100 and
        // 201.
        plan.setPlace(2, QPointF(100.4, 200.6));
        WebState before;
        before.levels = {0, 50, 100};
        before.plan = std::make_shared<const QByteArray>(web_plan::geometry(plan, 3));
        before.picture = std::make_shared<const QByteArray>("data:image/jpeg;base64,AAAA");
        const QJsonObject first = QJsonDocument::fromJson(web_state::delta(before, nullptr)).object();
        const QJsonObject geometry = first.value("plan").toObject();
        // With no area set, the geometry holds only places and symbol.
        QCOMPARE(geometry.keys(), (QStringList{"places", "symbol"})); // no picture's area: default rows
        const QPointF one = plan.defaultPlace(1), three = plan.defaultPlace(3);
        // Places form a flat x,y list per channel, and channels not placed take defaultPlace.
        QCOMPARE(geometry.value("places").toArray(),
                 (QJsonArray{qRound(one.x()), qRound(one.y()), 100, 201, qRound(three.x()), qRound(three.y())}));
        QCOMPARE(geometry.value("symbol").toArray(), (QJsonArray{64, 48}));
        QCOMPARE(first.value("picture").toString(), QStringLiteral("data:image/jpeg;base64,AAAA"));
        QCOMPARE(first.value("levels").toArray().size(), 3);

        WebState now = before;
        now.levels[1] = 60;
        WebState bare = before, bareNow = now;
        // These copies drop the plan and the picture, so equal bytes show that an unchanged plan
        // adds nothing to a delta.
        bare.plan = bareNow.plan = nullptr;
        bare.picture = bareNow.picture = nullptr;
        QCOMPARE(web_state::delta(now, &before), web_state::delta(bareNow, &bare));
        QCOMPARE(QJsonDocument::fromJson(web_state::delta(now, &before)).object().keys(),
                 (QStringList{"changed", "type"}));

        // Another plan (the same text made again is another object: the feed keeps one while it
        // reads the same) and no picture.
        plan.setArea(QSizeF(4000, 3000));
        now.plan = std::make_shared<const QByteArray>(web_plan::geometry(plan, 3));
        now.picture = nullptr;
        const QJsonObject changed = QJsonDocument::fromJson(web_state::delta(now, &before)).object();
        // The plan now differs (an area is set), so plan and picture both go out beside the level
        // change.
        QCOMPARE(changed.keys(), (QStringList{"changed", "picture", "plan", "type"}));
        QCOMPARE(changed.value("plan").toObject().value("area").toArray(), (QJsonArray{4000, 3000}));
        // A picture that is gone is sent as an empty string.
        QCOMPARE(changed.value("picture").toString(), QString());
        // A universe's plan is small enough to go once per connection.
        QVERIFY(web_plan::geometry(plan, 512).size() < 8 * 1024);
    }
};

// The slots need no GUI, so a non-GUI application object is enough.
QTEST_GUILESS_MAIN(TestWebMessages)
#include "test_messages.moc"
