/*
 * Checks the shipped tablet layout against OscControl. It loads the session JSON and collects its
 * widgets recursively, then subscribes one client so that feedback reports every address the
 * console sends. Displays, faders and toggle buttons must use addresses found in that feedback.
 * Every widget that sends must produce actions without any logged line. Finally it reads the
 * renewal interval from a widget's onCreate script and requires at least three renewals within the
 * expiry period.
 */
#include "support/OscControlRig.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>
#include <set>

namespace {

void collectWidgets(const QJsonObject& container, QList<QJsonObject>& out)
{
    // Both "widgets" and "tabs" hold children, and each child is added before its own children.
    for (const char* list : {"widgets", "tabs"})
        for (const QJsonValue& child : container.value(list).toArray()) {
            out << child.toObject();
            collectWidgets(child.toObject(), out);
        }
}

} // namespace

// The tablet layout shipped in examples/osc speaks the console's address set: every control it
// sends from is answered, and every display and fader it shows is one the console sends to.
class TestOscExample : public QObject {
    Q_OBJECT
private slots:
    void everyAddressIsAnswered()
    {
        QFile file(QStringLiteral(LW_EXAMPLES_DIR "/osc/lanternworks.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QJsonParseError error;
        const QJsonDocument session = QJsonDocument::fromJson(file.readAll(), &error);
        QVERIFY2(!session.isNull(), qPrintable(error.errorString()));
        QCOMPARE(session.object().value("type").toString(), QString("session"));
        QList<QJsonObject> widgets;
        collectWidgets(session.object().value("content").toObject(), widgets);
        QVERIFY(widgets.size() > 10);

        // The rig has 8 channels and 16 submasters, and the state sizes below must match them.
        OscControlRig rig(8, 16);
        OscControl& control = rig.control;
        const QStringList& lines = rig.lines;
        // Subscribing first makes the next feedback call a newcomer's full round, so it lists
        // every address.
        control.receive({"/lanternworks/feedback", {}, "127.0.0.1", 9000});
        RemoteState state;
        state.sceneA.assign(8, 0);
        state.sceneB.assign(8, 0);
        state.live.assign(8, 0);
        state.submasters.assign(16, 0);
        std::set<QString> fedBack;
        for (const OscMessage& m : control.feedback(state))
            fedBack.insert(m.path);

        for (const QJsonObject& widget : widgets) {
            const QString type = widget.value("type").toString();
            const QString address = widget.value("address").toString();
            const QByteArray what = (widget.value("id").toString() + " " + address).toUtf8();
            // Only displays, faders and toggle buttons must be fed back. Momentary buttons and
            // inputs are only checked for being answered.
            if (type == "text" || type == "fader" || (type == "button" && widget.value("mode") == "toggle"))
                QVERIFY2(fedBack.count(address), what.constData());
            if (type == "text")
                continue;
            // Faders send 0.5 and inputs the string "2". Anything else sends the widget's "on"
            // value as an int, which is 0 when the field is absent.
            OscArgument sent = type == "fader"   ? OscArgument::ofFloat(0.5)
                               : type == "input" ? OscArgument::ofString("2")
                                                 : OscArgument::ofInt(widget.value("on").toInt());
            const RemoteActions actions = control.receive({address, {sent}, "127.0.0.1", 9000});
            // Any logged line means the console complained about the message.
            QVERIFY2(lines.isEmpty(), qPrintable(lines.join('\n')));
            // The subscription address itself yields no actions, so it alone is exempt.
            QVERIFY2(!actions.empty() || address == OscControl::kFeedbackPath, what.constData());
        }

        // A tablet that only watches keeps its feedback: the layout asks again well within the time
        // after which the console lets a silent subscriber go.
        static const QRegularExpression renewal(
            QStringLiteral(R"(setInterval\([^;]*send\('/lanternworks/feedback', 1\) \}, (\d+)\))"));
        qint64 renewalMs = 0;
        for (const QJsonObject& widget : widgets) {
            const QRegularExpressionMatch match = renewal.match(widget.value("onCreate").toString());
            // If several widgets match, the last one read sets the interval.
            if (match.hasMatch())
                renewalMs = match.captured(1).toLongLong();
        }
        QVERIFY(renewalMs > 0);
        // An interval of 100000 ms passes only if the expiry is at least 300000 ms, leaving room
        // for two lost renewals.
        QVERIFY(renewalMs * 3 <= OscSubscriptions::kExpiryMs);
    }
};

QTEST_APPLESS_MAIN(TestOscExample)
#include "test_osc_example.moc"
