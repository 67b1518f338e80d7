#include "engine/Console.h"
#include "output/OutputDispatch.h"
#include "output/OutputDriver.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTest>

namespace {

// Records what the dispatch asks of it, with slot 1 of the frame at each send.
struct RecordingDriver : OutputDriver {
    explicit RecordingDriver(Console& c) : console(c) {}
    void open() override
    {
        calls << "open";
        if (mixOnOpen)
            console.updateLevels();
    }
    void close() override { calls << "close"; }
    void takeFrame(const DmxFrame& frame) override
    {
        calls << "send";
        sentSlot1 << frame[0];
    }
    void tick() override { calls << "tick"; }
    Console& console;
    bool mixOnOpen = false;
    QStringList calls;
    QList<int> sentSlot1;
};

struct Rig {
    Console console;
    OutputDispatch dispatch{console};
    RecordingDriver pro{console};
    RecordingDriver openDmx{console};
    Rig()
    {
        console.setNumChannels(8);
        console.resetFaderBank();
        console.setOutputRouting(&dispatch);
        dispatch.registerDriver(QStringLiteral("DMXUSBpro"), &pro);
        dispatch.registerDriver(QStringLiteral("OpenDMXUSB"), &openDmx);
        console.deviceType = QStringLiteral("DMXUSBpro");
    }
};

void finishEvent() { QCoreApplication::sendPostedEvents(); }

} // namespace

class TestDispatchFrames : public QObject {
    Q_OBJECT
private slots:
    void manyMixerRunsInOneEventSendOneFrame()
    {
        Rig rig;
        for (int position = 100; position >= 0; --position)
            rig.console.moveFader(0, position); // a cue load: the mixer runs 101 times
        QVERIFY(rig.pro.calls.isEmpty());
        QVERIFY(rig.dispatch.outputPending());
        finishEvent();
        QCOMPARE(rig.pro.calls, QStringList{"send"});
        QCOMPARE(rig.pro.sentSlot1, QList<int>{255}); // the levels at the end of the event
        finishEvent();
        QCOMPARE(rig.pro.calls.size(), 1);
    }

    void eachDragEventSendsItsFrame()
    {
        Rig rig;
        for (int position : {80, 60, 40}) {
            rig.console.moveFader(0, position);
            finishEvent();
        }
        QCOMPARE(rig.pro.sentSlot1, (QList<int>{51, 102, 153}));
    }

    void flushSendsAtOnceAndOnlyOnce()
    {
        Rig rig;
        rig.console.moveFader(0, 0);
        rig.dispatch.flushOutput();
        QCOMPARE(rig.pro.calls, QStringList{"send"});
        finishEvent();
        rig.dispatch.flushOutput();
        QCOMPARE(rig.pro.calls, QStringList{"send"});
    }

    void noDeviceNoFrame()
    {
        Rig rig;
        rig.console.deviceType = QStringLiteral("dmxusbpro"); // the names are case-sensitive
        rig.console.moveFader(0, 0);
        QVERIFY(!rig.dispatch.outputPending());
        finishEvent();
        QVERIFY(rig.pro.calls.isEmpty());
    }

    // Every device the same way: the frame, the driver's tick work, then the tick sink (Art-Net).
    void tickMixesHandsTheFrameOverThenRunsTheDriversTick()
    {
        Rig rig;
        struct Sink : FrameSink {
            explicit Sink(RecordingDriver& d) : driver(d) {}
            void takeFrame(const DmxFrame& frame) override { driver.calls << QString("sink %1").arg(frame[0]); }
            RecordingDriver& driver;
        } sink(rig.openDmx);
        rig.dispatch.setTickSink(&sink);
        rig.console.deviceType = QStringLiteral("OpenDMXUSB");
        rig.console.setFaderPosition(0, 0);
        rig.dispatch.runOutputTick();
        QCOMPARE(rig.openDmx.calls, (QStringList{"send", "tick", "sink 255"}));
        QCOMPARE(rig.openDmx.sentSlot1, QList<int>{255});
        rig.dispatch.setTickSink(nullptr);

        rig.console.deviceType = QStringLiteral("DMXUSBpro");
        rig.dispatch.runOutputTick();
        QCOMPARE(rig.pro.calls, (QStringList{"send", "tick"}));
        finishEvent();
        QCOMPARE(rig.pro.calls, (QStringList{"send", "tick"}));
    }

    // Exit sets blackout, runs the mixer and closes the console in the same event: the blackout
    // frame must reach the device before the device is closed, not be dropped with it.
    void closingSendsThePendingFrameFirst()
    {
        Rig rig;
        rig.console.moveFader(0, 0);
        finishEvent();
        rig.console.blackout = true;
        rig.console.updateLevels();
        rig.dispatch.closeOutputDevice();
        QCOMPARE(rig.pro.calls, (QStringList{"send", "send", "close"}));
        QCOMPARE(rig.pro.sentSlot1, (QList<int>{255, 0}));
        finishEvent();
        QCOMPARE(rig.pro.calls.size(), 3); // nothing goes to the closed device afterwards
    }

    void openingSendsTheMixedFrameBeforeTheFrameIsCleared()
    {
        Rig rig;
        rig.pro.mixOnOpen = true;
        rig.console.setFaderPosition(0, 0);
        rig.dispatch.openOutputDevice();
        QCOMPARE(rig.pro.calls, (QStringList{"open", "send"}));
        QCOMPARE(rig.pro.sentSlot1, QList<int>{255});
        QCOMPARE(int(rig.console.dmxOut[1]), 0);
        QVERIFY(!rig.dispatch.outputTickRunning()); // only the Open DMX USB starts the tick here

        rig.console.deviceType = QStringLiteral("OpenDMXUSB");
        rig.dispatch.openOutputDevice();
        QVERIFY(rig.dispatch.outputTickRunning());
    }
};

QTEST_GUILESS_MAIN(TestDispatchFrames)
#include "test_dispatch_frames.moc"
