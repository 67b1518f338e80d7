#include "engine/Console.h"
#include "output/OutputDispatch.h"
#include "output/UsbProDriver.h"
#include "platform/devices/QtSerialPort.h"
#include "playback/RunConsole.h"
#include "support/ManualClock.h"
#include "support/PtyWidget.h"
#include "support/RecordingDeviceOutputView.h"
#include "support/ScriptedDialogs.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kFrameBytes = 518; // label 6: 7E 06 <length 513> 00 <512 slots> E7

// A DMX USB Pro on a pseudo-terminal behind the console's serial path, with the run console on a
// clock the test steps. Channel 1 is the channel under test; what reaches the widget's slot 1 is
// what the stage would do.
struct Rig {
    QTemporaryDir dir;
    PtyWidget widget;
    QString pattern{dir.path() + QStringLiteral("/tty%1")};
    QtSerialPort port{pattern};
    QtSerialPort probe{pattern};
    Console console;
    RecordingDeviceOutputView monitor;
    ScriptedDialogs dialogs;
    ManualClock clock;
    OutputDispatch dispatch{console};
    UsbProDriver driver{console, port, probe, monitor, dialogs, clock};
    RunConsole run{console, clock, dialogs};
    int slot1 = -1;

    Rig()
    {
        QFile::link(widget.slavePath(), QtSerialPort::deviceName(pattern, 1));
        console.setNumChannels(4);
        console.resetFaderBank();
        console.numSubmasters = 2;
        console.setOutputRouting(&dispatch);
        console.deviceType = QStringLiteral("DMXUSBpro");
        console.portNumber = 1;
        dispatch.registerDriver(QStringLiteral("DMXUSBpro"), &driver);
        dispatch.openOutputDevice();
        widget.waitForReceived(6 + kFrameBytes);
        widget.takeReceived();
    }

    // Slot 1 as the stage has it now: the frame the last mix sent, if it sent one.
    int sample()
    {
        if (dispatch.outputPending()) {
            dispatch.flushOutput();
            if (!widget.waitForReceived(kFrameBytes))
                return -2;
            const QByteArray frame = widget.takeReceived().right(kFrameBytes);
            slot1 = quint8(frame[5]);
        }
        return slot1;
    }
    void setScene(int a, int b)
    {
        console.setFaderPosition(0, 100 - a);
        console.setFaderPosition(console.numChannels(), 100 - b);
        console.updateLevels();
    }
    void holdInSub(int j, int percent, bool independent)
    {
        console.subChannelLevel(0, j) = std::int16_t(percent);
        console.subIndependent[std::size_t(j)] = independent ? 1 : 0;
    }
    void moveSub(int j, int level)
    {
        console.subLevel[std::size_t(j)] = level;
        console.updateLevels();
    }
};

ChannelKindSetting settingFor(const QString& code)
{
    if (code == u"N")
        return ChannelKindSetting::nonDim();
    if (code == u"N*")
        return ChannelKindSetting::nonDim(50, true);
    if (code == u"N51")
        return ChannelKindSetting::nonDim(51);
    if (code == u"P")
        return ChannelKindSetting::parameter(false);
    if (code == u"S")
        return ChannelKindSetting::parameter(true);
    return ChannelKindSetting::dimmer();
}

} // namespace

class TestKindsPty : public QObject {
    Q_OBJECT
private slots:
    // Channel 1 of kind `kind` with Scene A at a % and Scene B at b %; `action` is done step by
    // step and slot 1 read at the widget after each step.
    //   gm:          grand master at 100 %, 50 %, 0 %
    //   blackout:    as it is, blackout on, blackout off
    //   go:          Go A to B in one second: at the Go, then every quarter second
    //   sub:         submaster 1 holds the channel at b %: raised to half, to full, lowered to 0
    //   independent: the same submaster independent, raised to full, lowered to 0 (an independent
    //                submaster keeps the channels it holds at any level, as it always has)
    //   threshold:   Scene A at 49 %, 50 %, 51 %
    void framesPerKindAndAction_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QList<int>>("frames");

        QTest::newRow("dimmer gm") << "D" << 100 << 0 << "gm" << QList<int>{255, 127, 0};
        QTest::newRow("non-dim gm") << "N" << 100 << 0 << "gm" << QList<int>{255, 255, 255};
        QTest::newRow("parameter gm") << "P" << 20 << 0 << "gm" << QList<int>{51, 51, 51};

        QTest::newRow("dimmer blackout") << "D" << 100 << 0 << "blackout" << QList<int>{255, 0, 255};
        QTest::newRow("non-dim blackout") << "N" << 100 << 0 << "blackout" << QList<int>{255, 0, 255};
        QTest::newRow("non-dim stays on") << "N*" << 100 << 0 << "blackout" << QList<int>{255, 255, 255};
        QTest::newRow("non-dim stays on, off") << "N*" << 20 << 0 << "blackout" << QList<int>{0, 0, 0};
        QTest::newRow("parameter blackout") << "P" << 20 << 0 << "blackout" << QList<int>{51, 51, 51};

        QTest::newRow("dimmer go") << "D" << 0 << 100 << "go" << QList<int>{0, 63, 127, 191, 255};
        QTest::newRow("parameter go fades") << "P" << 0 << 100 << "go" << QList<int>{0, 63, 127, 191, 255};
        QTest::newRow("parameter go snaps") << "S" << 0 << 100 << "go" << QList<int>{255, 255, 255, 255, 255};
        QTest::newRow("parameter snaps down") << "S" << 80 << 20 << "go" << QList<int>{51, 51, 51, 51, 51};
        QTest::newRow("non-dim go") << "N" << 0 << 100 << "go" << QList<int>{0, 0, 255, 255, 255};

        QTest::newRow("dimmer sub") << "D" << 20 << 80 << "sub" << QList<int>{51, 102, 204, 51};
        QTest::newRow("parameter sub") << "P" << 20 << 80 << "sub" << QList<int>{51, 204, 204, 51};
        QTest::newRow("dimmer sub below scene") << "D" << 80 << 10 << "sub" << QList<int>{204, 204, 204, 204};
        QTest::newRow("parameter sub below scene")
            << "P" << 80 << 10 << "sub" << QList<int>{204, 26, 26, 204};
        QTest::newRow("non-dim sub") << "N" << 20 << 80 << "sub" << QList<int>{0, 0, 255, 0};

        QTest::newRow("dimmer independent") << "D" << 100 << 50 << "independent" << QList<int>{255, 127, 0};
        QTest::newRow("parameter independent")
            << "P" << 100 << 50 << "independent" << QList<int>{255, 127, 0};
        QTest::newRow("non-dim independent") << "N" << 100 << 60 << "independent" << QList<int>{255, 255, 0};

        QTest::newRow("dimmer 49/50/51") << "D" << 0 << 0 << "threshold" << QList<int>{124, 127, 130};
        QTest::newRow("non-dim 49/50/51") << "N" << 0 << 0 << "threshold" << QList<int>{0, 255, 255};
        QTest::newRow("non-dim at 51") << "N51" << 0 << 0 << "threshold" << QList<int>{0, 0, 255};
    }
    void framesPerKindAndAction()
    {
        QFETCH(QString, kind);
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(QString, action);
        QFETCH(QList<int>, frames);
        Rig rig;
        QVERIFY(rig.widget.ok());
        rig.console.setChannelKinds(1, 1, settingFor(kind));
        rig.setScene(a, b);
        QList<int> seen;
        if (action == u"gm") {
            for (const int position : {0, 128, 255}) {
                rig.run.moveGrandMaster(position);
                seen << rig.sample();
            }
        } else if (action == u"blackout") {
            seen << rig.sample();
            rig.run.toggleBlackout();
            seen << rig.sample();
            rig.run.toggleBlackout();
            seen << rig.sample();
        } else if (action == u"go") {
            rig.sample();
            rig.run.setFadeTimeText(QStringLiteral("1"));
            rig.run.go();
            seen << rig.sample();
            for (int step = 0; step < 4; ++step) {
                rig.clock.advance(250);
                rig.run.tick();
                seen << rig.sample();
            }
        } else if (action == u"sub" || action == u"independent") {
            rig.holdInSub(0, b, action == u"independent");
            seen << rig.sample();
            if (action == u"sub") {
                rig.moveSub(0, 128);
                seen << rig.sample();
            }
            rig.moveSub(0, 255);
            seen << rig.sample();
            rig.moveSub(0, 0);
            seen << rig.sample();
        } else if (action == u"threshold") {
            for (const int percent : {49, 50, 51}) {
                rig.setScene(percent, 0);
                seen << rig.sample();
            }
        }
        QCOMPARE(seen, frames);
    }
};

QTEST_GUILESS_MAIN(TestKindsPty)
#include "test_kinds_pty.moc"
