#include "engine/Console.h"
#include "output/OpenDmxDriver.h"
#include "output/OpenDmxOutputLoop.h"
#include "output/OutputDispatch.h"
#include "platform/devices/LibFtdiDevice.h"
#include "support/ManualClock.h"
#include "support/ManualMicroTimer.h"
#include "support/OpenDmxFrames.h"
#include "support/RecordingDeviceOutputView.h"
#include "support/RecordingFtdi.h"
#include "support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QTest>
#include <thread>

namespace {

using namespace open_dmx_frames;

// Records on which thread each message was shown.
struct ThreadRecordingDialogs : ScriptedDialogs {
    void message(const QString& text) override
    {
        ScriptedDialogs::message(text);
        threads.push_back(std::this_thread::get_id());
    }
    std::vector<std::thread::id> threads;
};

// Every call after the open sequence is a whole frame, and the calls end with the close.
bool wholeFramesThenClose(QStringList calls)
{
    if (calls.isEmpty() || calls.takeLast() != "close")
        return false;
    if (calls.size() % kFrameCalls.size() != 0)
        return false;
    for (qsizetype i = 0; i < calls.size(); i += kFrameCalls.size())
        if (calls.mid(i, kFrameCalls.size()) != kFrameCalls)
            return false;
    return true;
}

// The driver with its output thread, on a fake device the test steps call by call. The thread's
// timer advances at once on every wait, so the thread never waits on the wall clock; it moves
// only as far as the device lets it.
struct Rig {
    RecordingFtdi ftdi;
    ThreadRecordingDialogs dialogs;
    ManualClock clock;
    ManualMicroTimer timer;
    RecordingDeviceOutputView view;
    OpenDmxDriver driver{ftdi, dialogs, clock, timer};
    // Lets every held call go before the driver stops its thread, also when a check failed.
    struct Release {
        RecordingFtdi& ftdi;
        ~Release() { ftdi.release(); }
    } release{ftdi};
    const std::thread::id windowThread = std::this_thread::get_id();

    Rig()
    {
        ftdi.timer = &timer;
        driver.setDeviceOutputView(&view);
    }
    // Opens with the output thread held before its first frame's break.
    void openHeldAtBreak()
    {
        ftdi.holdAt({"breakOn"});
        driver.initOpenDmx();
        QVERIFY(driver.isOpen());
        QVERIFY(ftdi.waitForCalls("breakOn", 1));
    }
    // The slots of every frame written so far.
    QList<QByteArray> slotWrites() const
    {
        QList<QByteArray> slots512;
        for (const QByteArray& bytes : ftdi.written())
            if (bytes.size() == kDmxSlots)
                slots512 << bytes;
        return slots512;
    }
    bool allOnOutputThread(qsizetype from) const
    {
        const auto threads = ftdi.threads();
        for (qsizetype i = from; i < threads.size(); ++i)
            if (threads[i] == windowThread)
                return false;
        return true;
    }
};

} // namespace

class TestOpenDmx : public QObject {
    Q_OBJECT
private slots:
    void failingStep_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<bool>("closeFails");
        QTest::addColumn<QStringList>("messages");
        const QString closeFailed = "Close Enttec Open DMX USB Failed";
        QTest::newRow("open") << "open" << false << QStringList{"Failed to open Enttec Open DMX USB device!"};
        QTest::newRow("reset") << "reset" << false
                               << QStringList{"Failed To Reset Enttec Open DMX USB Device!"};
        QTest::newRow("baud") << "baud 250000" << false << QStringList{"Failed To Set Baud Rate!"};
        QTest::newRow("line") << "line 8 2 0" << false << QStringList{"Failed To Set Data Characteristics!"};
        QTest::newRow("flow") << "flow off" << false << QStringList{"Failed to set flow control!"};
        QTest::newRow("rts") << "clrRts" << false << QStringList{"Failed to set RS485 to send!"};
        QTest::newRow("purge tx") << "purge tx" << false << QStringList{"Failed to purge TX buffer!"};
        QTest::newRow("purge rx") << "purge rx" << false << QStringList{"Failed to purge RX buffer!"};
        QTest::newRow("purge rx, close fails")
            << "purge rx" << true << QStringList{"Failed to purge RX buffer!", closeFailed};
    }
    void failingStep()
    {
        QFETCH(QString, failing);
        QFETCH(bool, closeFails);
        QFETCH(QStringList, messages);
        Rig rig;
        rig.ftdi.fail(failing, 4);
        if (closeFails)
            rig.ftdi.fail("close", 1);
        rig.driver.initOpenDmx();

        QStringList expected = kOpenSequence.mid(0, kOpenSequence.indexOf(failing) + 1);
        if (failing != "open")
            expected << "close";
        QCOMPARE(rig.ftdi.calls(), expected);
        QCOMPARE(rig.dialogs.messages, messages);
        QVERIFY(!rig.driver.isOpen());
        QVERIFY(!rig.driver.outputThreadRunning());
        QVERIFY(rig.view.captions.isEmpty());

        // Closed: no thread, ticks do nothing, nothing is retried and no further message appears.
        rig.ftdi.clear();
        for (int i = 0; i < 100; ++i) {
            rig.clock.advance(OutputDispatch::kTickMs);
            rig.driver.takeFrame(frameWith({{1, i}}));
            rig.driver.tick();
        }
        rig.driver.closeOpenDmx();
        QVERIFY(rig.ftdi.calls().isEmpty());
        QCOMPARE(rig.dialogs.messages, messages);
    }

    // The window thread opens and closes the device; every frame in between goes out on the
    // output thread, and the window thread's ticks never touch the device.
    void framesGoOutOnTheOutputThreadOnly()
    {
        Rig rig;
        rig.openHeldAtBreak();
        QCOMPARE(rig.ftdi.calls().mid(0, kOpenSequence.size()), kOpenSequence);
        QCOMPARE(rig.view.captions, QStringList{"Output on Enttec Open DMX USB"});
        rig.ftdi.allow(3);
        QVERIFY(rig.ftdi.waitForCalls("breakOn", 4));
        for (int i = 0; i < 20; ++i) {
            rig.clock.advance(OutputDispatch::kTickMs);
            rig.driver.takeFrame(frameWith({{1, i}}));
            rig.driver.tick();
        }
        QCOMPARE(rig.ftdi.calls().mid(kOpenSequence.size()),
                 kFrameCalls + kFrameCalls + kFrameCalls + QStringList{"breakOn"});
        QVERIFY(rig.allOnOutputThread(kOpenSequence.size()));

        rig.ftdi.release();
        rig.driver.closeOpenDmx();
        QVERIFY(!rig.driver.outputThreadRunning());
        QCOMPARE(rig.ftdi.calls().last(), QString("close"));
        QCOMPARE(rig.ftdi.threads().last(), rig.windowThread);
        QVERIFY(wholeFramesThenClose(rig.ftdi.calls().mid(kOpenSequence.size())));
        QVERIFY(rig.dialogs.messages.isEmpty());
    }

    // A level handed over while a frame is on the wire goes out with the next frame: at most the
    // one frame already begun goes out without it.
    void everyLevelReachesTheNextFrame()
    {
        Rig rig;
        rig.ftdi.holdAt({"write 512"});
        rig.driver.initOpenDmx();
        int held = 1;
        QVERIFY(rig.ftdi.waitForCalls("write 512", held));
        for (int level : {10, 200, 0, 255, 1}) {
            rig.driver.takeFrame(frameWith({{1, level}, {512, 255 - level}}));
            rig.ftdi.allow(1); // the frame on the wire ends
            QVERIFY(rig.ftdi.waitForCalls("write 512", ++held));
            rig.ftdi.allow(1); // the next one, begun after the handover
            QVERIFY(rig.ftdi.waitForCalls("write 512", ++held));
            const QList<QByteArray> frames = rig.slotWrites();
            QCOMPARE(frames.last(), bytesOf(frameWith({{1, level}, {512, 255 - level}})));
        }
        rig.ftdi.release();
    }

    // The window thread does nothing for 200 ms (a big grid refill, a dialog): frames go on at
    // the same steady period. The device's slot write takes 23 ms, as the real one may.
    void framesKeepTheirPeriodWhileTheWindowThreadIsBusy()
    {
        Rig rig;
        rig.ftdi.callUs = 20;
        rig.ftdi.setDuration("write 512", 23'000);
        rig.openHeldAtBreak();
        const int frames = 8; // more than 200 ms of frames
        rig.ftdi.allow(frames);
        QVERIFY(rig.ftdi.waitForCalls("breakOn", frames + 1));

        const auto calls = rig.ftdi.calls();
        const auto timings = rig.ftdi.timings();
        QList<std::int64_t> starts;
        // The last break is held, not begun: its call has no timing yet.
        for (qsizetype i = kOpenSequence.size(); i < timings.size(); ++i)
            if (calls[i] == "breakOn")
                starts << timings[i].begin;
        QCOMPARE(starts.size(), frames);
        const std::int64_t wire = 20 + 110 + 20 + 16 + 20 + 23'000 + OpenDmxOutputLoop::kTransmitBufferUs;
        for (qsizetype i = 1; i < starts.size(); ++i)
            QCOMPARE(starts[i] - starts[i - 1], std::max(rig.driver.timing().framePeriodUs(), wire));
        QVERIFY(starts.last() - starts.first() >= 200'000);
        rig.ftdi.release();
    }

    // The interface is pulled out in the middle of a frame and plugged back in later: one
    // message, shown on the window thread; the output thread looks for the device about once a
    // second, quietly, and resumes output when it is back.
    void unplugInTheMiddleOfAFrameThenReplug()
    {
        Rig rig;
        rig.ftdi.holdAt({"write 512"});
        rig.driver.initOpenDmx();
        QVERIFY(rig.ftdi.waitForCalls("write 512", 1));
        rig.ftdi.fail("write 512", -4);
        rig.ftdi.fail("close", -4);
        rig.ftdi.fail("open", -3);
        rig.ftdi.holdAt({"write 512", "open"});
        rig.ftdi.allow(1);
        QVERIFY(rig.ftdi.waitForCalls("open", 2)); // the first attempt to open it again

        QVERIFY(rig.dialogs.messages.isEmpty()); // not shown from the output thread
        QCoreApplication::sendPostedEvents();    // the window thread takes the report
        QCOMPARE(rig.dialogs.messages, QStringList{"Write DMX Failed!"});
        QCOMPARE(rig.dialogs.threads, std::vector<std::thread::id>{rig.windowThread});
        QVERIFY(rig.driver.reopening());

        rig.ftdi.allow(3); // three more seconds without it
        QVERIFY(rig.ftdi.waitForCalls("open", 5));
        QCoreApplication::sendPostedEvents();
        rig.driver.tick();
        QCOMPARE(rig.dialogs.messages.size(), 1);

        // Plugged in again: the next attempt opens it and frames go on, with the newest levels.
        rig.ftdi.healAll();
        rig.driver.takeFrame(frameWith({{7, 77}}));
        rig.ftdi.allow(1);
        QVERIFY(rig.ftdi.waitForCalls("write 512", 2));
        rig.ftdi.allow(1);
        QVERIFY(rig.ftdi.waitForCalls("write 512", 3));
        QCOMPARE(rig.slotWrites().last(), bytesOf(frameWith({{7, 77}})));
        rig.driver.tick();
        QVERIFY(rig.driver.isOpen());
        QCOMPARE(rig.view.captions,
                 QStringList({"Output on Enttec Open DMX USB", "Output on Enttec Open DMX USB"}));
        QCOMPARE(rig.dialogs.messages.size(), 1);
        QVERIFY(rig.allOnOutputThread(kOpenSequence.size()));

        rig.ftdi.release();
        rig.driver.closeOpenDmx();
        QVERIFY(!rig.driver.outputThreadRunning());
        QCOMPARE(rig.ftdi.calls().last(), QString("close"));
        QCOMPARE(rig.ftdi.calls().count("close"), 2); // the lost handle's and this one
        QCOMPARE(rig.dialogs.messages, QStringList{"Write DMX Failed!"});
    }

    // Closing (or choosing another device) lets the frame on the wire end, sends the levels handed
    // over last (Exit's blackout) and joins the thread: no frame is cut short.
    void closingFinishesTheFrameAndSendsTheNewest()
    {
        Rig rig;
        rig.driver.takeFrame(frameWith({{1, 255}, {2, 128}}));
        rig.ftdi.holdAt({"write 512"});
        rig.driver.initOpenDmx();
        QVERIFY(rig.ftdi.waitForCalls("write 512", 1));
        rig.driver.takeFrame(DmxFrame{});
        rig.ftdi.release();
        rig.driver.closeOpenDmx();

        QVERIFY(!rig.driver.outputThreadRunning());
        QCOMPARE(rig.slotWrites().first(), bytesOf(frameWith({{1, 255}, {2, 128}})));
        QCOMPARE(rig.slotWrites().last(), bytesOf(DmxFrame{}));
        QVERIFY(wholeFramesThenClose(rig.ftdi.calls().mid(kOpenSequence.size())));
        const qsizetype calls = rig.ftdi.calls().size();
        rig.driver.tick();
        rig.driver.closeOpenDmx(); // closed already: no call, no message
        QCOMPARE(rig.ftdi.calls().size(), calls);
        QVERIFY(rig.dialogs.messages.isEmpty());
    }

    void aFailingCloseIsReported()
    {
        Rig rig;
        rig.openHeldAtBreak();
        rig.ftdi.fail("close", 2);
        rig.ftdi.release();
        rig.driver.closeOpenDmx();
        QCOMPARE(rig.dialogs.messages, QStringList{"Close Enttec Open DMX USB Failed"});
        QVERIFY(!rig.driver.isOpen());
        QVERIFY(!rig.driver.outputThreadRunning());
    }

    // The device dialog's OK on a later showing opens again: the earlier thread and handle go first.
    void openingAnOpenDeviceClosesTheEarlierOne()
    {
        Rig rig;
        rig.openHeldAtBreak();
        rig.ftdi.release();
        rig.driver.initOpenDmx();
        QVERIFY(rig.driver.isOpen());
        const QStringList calls = rig.ftdi.calls();
        const qsizetype reopen = calls.lastIndexOf("open");
        QCOMPARE(calls.mid(reopen), kOpenSequence + calls.mid(reopen + kOpenSequence.size()));
        QVERIFY(wholeFramesThenClose(calls.mid(kOpenSequence.size(), reopen - kOpenSequence.size())));
        QCOMPARE(calls.count("close"), 1);
        rig.driver.closeOpenDmx();
        QCOMPARE(rig.ftdi.calls().count("close"), 2);
        QVERIFY(rig.dialogs.messages.isEmpty());
    }

    // The monitor's device-output line: while output runs, the frame the thread sent last and the
    // frame rate measured over the last second; while it does not, the frame as handed over.
    void monitorShowsTheSentFrameAndTheMeasuredRate()
    {
        Rig rig;
        rig.driver.takeFrame(frameWith({{1, 0xFF}, {2, 0x0A}, {3, 0x10}}));
        QCOMPARE(rig.view.line, "FF A 10 " + QString("0 ").repeated(509));

        rig.openHeldAtBreak();
        rig.driver.tick(); // the first reading of the frame count
        rig.ftdi.allow(30);
        QVERIFY(rig.ftdi.waitForCalls("breakOn", 31));
        rig.clock.advance(1000);
        rig.driver.tick();
        QCOMPARE(rig.view.line, "30 fps: FF A 10 " + QString("0 ").repeated(509));
        QCOMPARE(rig.driver.measuredFramesPerSecond(), 30.0);

        // Handed over but not sent yet: the line keeps the frame that went out.
        rig.driver.takeFrame(frameWith({{1, 1}}));
        rig.clock.advance(500);
        rig.driver.tick();
        QVERIFY(rig.view.line.startsWith("20 fps: FF A 10 0 "));

        // A second without frames.
        rig.clock.advance(1000);
        rig.driver.tick();
        QVERIFY(rig.view.line.startsWith("0 fps: FF A 10 0 "));

        rig.view.on = false;
        const int writes = rig.view.lineWrites;
        rig.ftdi.allow(1);
        QVERIFY(rig.ftdi.waitForCalls("breakOn", 32));
        rig.driver.tick();
        QCOMPARE(rig.view.lineWrites, writes);
        rig.ftdi.release();
    }

    // Through the dispatch: the tick mixes and hands the frame over; the output thread sends it
    // with its next frame, and the tick's frame also goes to the tick sink (Art-Net).
    void outputTickThroughTheDispatch()
    {
        Rig rig;
        Console console;
        OutputDispatch dispatch(console);
        console.setOutputRouting(&dispatch);
        console.setNumChannels(4);
        console.resetFaderBank();
        console.resetPatch();
        dispatch.registerDriver(kOpenDmxUsb, &rig.driver);
        struct TickSink : FrameSink {
            void takeFrame(const DmxFrame& frame) override { slot1 << frame[0]; }
            QList<int> slot1;
        } sink;
        dispatch.setTickSink(&sink);

        rig.ftdi.holdAt({"breakOn"});
        dispatch.openOutputDevice();
        QVERIFY(dispatch.outputTickRunning());
        QVERIFY(rig.ftdi.waitForCalls("breakOn", 1));
        console.setFaderPosition(0, 0); // channel 1 of Scene A at full
        dispatch.runOutputTick();
        rig.ftdi.allow(2);
        QVERIFY(rig.ftdi.waitForCalls("breakOn", 3));
        QCOMPARE(quint8(rig.slotWrites().last()[0]), quint8(255));
        QCOMPARE(sink.slot1, QList<int>{255});
        rig.ftdi.release();
        dispatch.closeOutputDevice();
        QVERIFY(!rig.driver.outputThreadRunning());
    }

    void productStringsOfAProAreSkipped_data()
    {
        QTest::addColumn<QString>("product");
        QTest::addColumn<bool>("isPro");
        QTest::newRow("Pro") << "DMX USB PRO" << true;
        QTest::newRow("Pro Mk2, mixed case") << "DMX USB Pro Mk2" << true;
        QTest::newRow("Open DMX USB chip") << "FT232R USB UART" << false;
        QTest::newRow("Open DMX named") << "OPEN DMX USB" << false;
        QTest::newRow("empty") << "" << false;
    }
    void productStringsOfAProAreSkipped()
    {
        QFETCH(QString, product);
        QFETCH(bool, isPro);
        QCOMPARE(LibFtdiDevice::namesDmxUsbPro(product), isPro);
    }

    // The real library on a machine without an Open DMX USB attached.
    void realLibraryWithoutADevice()
    {
        LibFtdiDevice ftdi;
        ScriptedDialogs dialogs;
        ManualClock clock;
        ManualMicroTimer timer;
        OpenDmxDriver driver(ftdi, dialogs, clock, timer);
        driver.initOpenDmx();
        if (driver.isOpen())
            QSKIP("an Open DMX USB is attached to this machine");
        QCOMPARE(dialogs.messages, QStringList{"Failed to open Enttec Open DMX USB device!"});
        QVERIFY(!driver.outputThreadRunning());
        for (int i = 0; i < 40; ++i) {
            clock.advance(50);
            driver.takeFrame(DmxFrame{});
            driver.tick();
        }
        driver.closeOpenDmx();
        QCOMPARE(dialogs.messages.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestOpenDmx)
#include "test_opendmx.moc"
