#include "engine/Console.h"
#include "output/OutputDispatch.h"
#include "output/OutputDriver.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QSocketNotifier>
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
    bool needsTick() const override { return wantsTick; }
    Console& console;
    bool wantsTick = false;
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

    // With no device that needs it, the tick mixes only after something happened, and stops its
    // timer after a tick that changed nothing.
    void tickSleepsWhileNothingChangesAndWakesOnActivity()
    {
        Rig rig;
        rig.console.deviceType = QStringLiteral("none");
        QSignalSpy mixes(&rig.console, &Console::levelsUpdated);
        rig.console.setFaderPosition(0, 0); // set without a mix
        rig.dispatch.startOutputTick();
        rig.dispatch.onTickTimer();
        QCOMPARE(mixes.size(), 1);
        QCOMPARE(int(rig.console.dmxOut[1]), 255);
        rig.dispatch.onTickTimer(); // the frame changed last time: one more look
        QCOMPARE(mixes.size(), 2);
        QVERIFY(!rig.dispatch.outputTickAsleep());
        rig.dispatch.onTickTimer(); // nothing since: asleep, no mix, no timer
        QCOMPARE(mixes.size(), 2);
        QVERIFY(rig.dispatch.outputTickAsleep());
        QVERIFY(rig.dispatch.outputTickRunning());
        QCOMPARE(rig.dispatch.tickTimerIntervalMs(), 0);

        // A change without a mixer run (as All Full does for submasters out of view) comes with
        // an event: a network message here. The tick wakes and the next one takes the change.
        rig.console.blackout = true; // tells nobody
        QVERIFY(rig.dispatch.outputTickAsleep());
        // A socket that is only ready to be written to (the console's own updates going out)
        // brings nothing in and leaves it asleep.
        QSocketNotifier writable(qintptr(1), QSocketNotifier::Write);
        writable.setEnabled(false);
        QEvent readyToWrite(QEvent::SockAct);
        QCoreApplication::sendEvent(&writable, &readyToWrite);
        QVERIFY(rig.dispatch.outputTickAsleep());
        QObject receiver;
        QEvent arrival(QEvent::SockAct);
        QCoreApplication::sendEvent(&receiver, &arrival);
        QVERIFY(!rig.dispatch.outputTickAsleep());
        QCOMPARE(rig.dispatch.tickTimerIntervalMs(), OutputDispatch::kTickMs);
        rig.dispatch.onTickTimer();
        QCOMPARE(mixes.size(), 3);
        QCOMPARE(int(rig.console.dmxOut[1]), 0);

        // The console's own announcements wake it as well, once the event is handled, unless a
        // mixer run took the change meanwhile (as every step of a fade does).
        rig.dispatch.onTickTimer();
        rig.dispatch.onTickTimer();
        QVERIFY(rig.dispatch.outputTickAsleep());
        rig.console.setCrossfader(200);
        rig.console.updateLevels();
        QCoreApplication::processEvents();
        QVERIFY(rig.dispatch.outputTickAsleep());
        rig.console.setChannelLabel(3, QStringLiteral("Wash"));
        QCoreApplication::processEvents();
        QVERIFY(!rig.dispatch.outputTickAsleep());

        rig.dispatch.stopOutputTick();
        QVERIFY(!rig.dispatch.outputTickRunning());
        QVERIFY(!rig.dispatch.outputTickAsleep());
    }

    // A device that takes a frame on every tick (the DMX USB Pro) or watches the wire on it (the
    // Open DMX USB) keeps the tick every 50 ms, changed or not.
    void deviceThatNeedsTheTickKeepsItEveryTime()
    {
        Rig rig;
        rig.pro.wantsTick = true;
        rig.dispatch.startOutputTick();
        for (int i = 0; i < 5; ++i)
            rig.dispatch.onTickTimer();
        QCOMPARE(rig.pro.calls, (QStringList{"send", "tick", "send", "tick", "send", "tick", "send", "tick", "send", "tick"}));
        QVERIFY(!rig.dispatch.outputTickAsleep());
        QCOMPARE(rig.dispatch.tickTimerIntervalMs(), OutputDispatch::kTickMs);
    }

    // Network outputs keep receivers alive: asleep, the tick hands them the unchanged frame at
    // half their keep-alive time, without a mix; while levels move they take every tick's frame.
    void networkOutputsAreKeptAliveWithoutAMix()
    {
        Rig rig;
        rig.console.deviceType = QStringLiteral("none");
        struct Sink : FrameSink {
            void takeFrame(const DmxFrame& frame) override { slot1 << frame[0]; }
            int keepAliveMs() const override { return 900; }
            QList<int> slot1;
        } sink;
        rig.dispatch.setTickSink(&sink);
        QSignalSpy mixes(&rig.console, &Console::levelsUpdated);
        rig.dispatch.startOutputTick();
        rig.dispatch.onTickTimer();
        rig.dispatch.onTickTimer();
        QVERIFY(rig.dispatch.outputTickAsleep());
        QCOMPARE(rig.dispatch.tickTimerIntervalMs(), 450);
        const auto mixed = mixes.size();
        rig.dispatch.onTickTimer();
        QCOMPARE(mixes.size(), mixed);
        QCOMPARE(sink.slot1.size(), 2);

        rig.console.moveFader(0, 0); // a mix of its own: the network output needs its frame
        QVERIFY(!rig.dispatch.outputTickAsleep());
        rig.dispatch.onTickTimer();
        QCOMPARE(sink.slot1.last(), 255);
    }
};

QTEST_GUILESS_MAIN(TestDispatchFrames)
#include "test_dispatch_frames.moc"
