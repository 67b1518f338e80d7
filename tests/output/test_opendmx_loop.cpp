#include "output/OpenDmxExchange.h"
#include "output/OpenDmxLink.h"
#include "output/OpenDmxOutputLoop.h"
#include "support/ManualMicroTimer.h"
#include "support/OpenDmxFrames.h"
#include "support/RecordingFtdi.h"

#include <QTest>

namespace {

using namespace open_dmx_frames;
using Report = OpenDmxExchange::Report;

// The output thread's loop, stepped by hand on a timer the test owns.
struct Rig {
    RecordingFtdi ftdi;
    ManualMicroTimer timer;
    OpenDmxLink link{ftdi, timer};
    OpenDmxExchange exchange;
    std::unique_ptr<OpenDmxOutputLoop> loop;

    explicit Rig(const DmxTiming& timing = DmxTiming())
    {
        ftdi.timer = &timer;
        loop = std::make_unique<OpenDmxOutputLoop>(link, timer, exchange, timing);
    }
    // Steps once and lets the time pass until the next step is due.
    void stepAndWait()
    {
        const std::int64_t due = loop->step();
        if (due > timer.now)
            timer.now = due;
    }
};

} // namespace

class TestOpenDmxLoop : public QObject {
    Q_OBJECT
private slots:
    void aStepSendsTheNewestFrame()
    {
        Rig rig;
        rig.exchange.staged.publish(frameWith({{1, 9}}));
        const DmxFrame newest = frameWith({{1, 0x12}, {256, 0x80}, {512, 0xFF}});
        rig.exchange.staged.publish(newest);
        rig.loop->step();
        QCOMPARE(rig.ftdi.calls(), kFrameCalls);
        QCOMPARE(rig.ftdi.written(), (QList<QByteArray>{QByteArray(1, '\0'), bytesOf(newest)}));
        QCOMPARE(rig.exchange.sent.takeNewest(), newest);
        QCOMPARE(rig.exchange.framesSent.load(), 1u);
        QVERIFY(rig.exchange.takeReports().empty());
    }

    // However long each library call takes, the break lasts from breakOn's return to breakOff's
    // call at least as long as set, and the mark after break from breakOff's return to the first
    // write; settings below the minimums are raised to them.
    void breakAndMarkLastAtLeastTheirTime_data()
    {
        QTest::addColumn<qint64>("callUs");
        QTest::addColumn<qint64>("breakUs");
        QTest::addColumn<qint64>("markUs");
        QTest::addColumn<qint64>("expectedBreakUs");
        QTest::addColumn<qint64>("expectedMarkUs");
        QTest::newRow("default, instant calls")
            << qint64(0) << qint64(110) << qint64(16) << qint64(110) << qint64(16);
        QTest::newRow("default, 50 us calls")
            << qint64(50) << qint64(110) << qint64(16) << qint64(110) << qint64(16);
        QTest::newRow("default, slow calls")
            << qint64(500) << qint64(110) << qint64(16) << qint64(110) << qint64(16);
        QTest::newRow("long break for a hazer")
            << qint64(50) << qint64(1000) << qint64(100) << qint64(1000) << qint64(100);
        QTest::newRow("below the minimums")
            << qint64(50) << qint64(50) << qint64(4) << qint64(110) << qint64(12);
    }
    void breakAndMarkLastAtLeastTheirTime()
    {
        QFETCH(qint64, callUs);
        QFETCH(qint64, breakUs);
        QFETCH(qint64, markUs);
        QFETCH(qint64, expectedBreakUs);
        QFETCH(qint64, expectedMarkUs);
        DmxTiming timing;
        timing.breakUs = breakUs;
        timing.markAfterBreakUs = markUs;
        Rig rig(timing);
        rig.ftdi.callUs = callUs;
        rig.loop->step();
        QCOMPARE(rig.ftdi.calls(), kFrameCalls);
        const auto t = rig.ftdi.timings();
        // Exactly the time asked: the waits add nothing beyond the minimums.
        QCOMPARE(t[1].begin - t[0].end, expectedBreakUs);
        QCOMPARE(t[2].begin - t[1].end, expectedMarkUs);
    }

    // The next frame begins one frame period after this one began, but never before the chip
    // can have shifted this frame out: a write returns while up to 256 bytes still wait in the chip.
    void pacing_data()
    {
        QTest::addColumn<int>("framesPerSecond");
        QTest::addColumn<qint64>("writeUs");
        QTest::addColumn<qint64>("expectedPeriodUs");
        const qint64 frameCallsUs = 110 + 16 + 3 * 10; // break, mark, breakOn, breakOff and the start code
        QTest::newRow("30 fps, write returns early") << 30 << qint64(12'000) << qint64(33'333);
        QTest::newRow("30 fps, write takes the whole frame")
            << 30 << qint64(23'000) << frameCallsUs + 23'000 + OpenDmxOutputLoop::kTransmitBufferUs;
        QTest::newRow("44 fps, write returns early")
            << 44 << qint64(12'000) << frameCallsUs + 12'000 + OpenDmxOutputLoop::kTransmitBufferUs;
        QTest::newRow("10 fps") << 10 << qint64(23'000) << qint64(100'000);
    }
    void pacing()
    {
        QFETCH(int, framesPerSecond);
        QFETCH(qint64, writeUs);
        QFETCH(qint64, expectedPeriodUs);
        DmxTiming timing;
        timing.framesPerSecond = framesPerSecond;
        Rig rig(timing);
        rig.ftdi.callUs = 10;
        rig.ftdi.setDuration("write 512", writeUs);
        for (int i = 0; i < 5; ++i)
            rig.stepAndWait();
        const auto t = rig.ftdi.timings();
        QCOMPARE(t.size(), 5 * kFrameCalls.size());
        for (int frame = 1; frame < 5; ++frame)
            QCOMPARE(t[frame * 4].begin - t[(frame - 1) * 4].begin, expectedPeriodUs);
    }

    // The interface is pulled out mid-show and plugged back in later.
    void aLostDeviceIsReportedOnceAndLookedForEverySecond()
    {
        Rig rig;
        rig.ftdi.fail("write 512", -4);
        rig.ftdi.fail("close", -4);
        const std::int64_t due = rig.loop->step();
        QCOMPARE(rig.ftdi.calls(), kFrameCalls + QStringList{"close"});
        QVERIFY(!rig.loop->deviceOpen());
        QCOMPARE(due, rig.timer.now + OpenDmxOutputLoop::kReopenIntervalUs);
        auto reports = rig.exchange.takeReports();
        QCOMPARE(reports.size(), 1u);
        QCOMPARE(reports[0].kind, Report::Kind::DeviceLost);
        QCOMPARE(QString::fromLatin1(reports[0].failure), QString("Write DMX Failed!"));
        QVERIFY(reports[0].newFailure);
        QCOMPARE(rig.exchange.framesSent.load(), 0u);

        // Still gone: one quiet attempt a second.
        rig.ftdi.clear();
        rig.ftdi.fail("open", -3);
        for (int i = 0; i < 3; ++i)
            rig.stepAndWait();
        QCOMPARE(rig.ftdi.calls(), QStringList({"open", "open", "open"}));
        QVERIFY(rig.exchange.takeReports().empty());

        // Back, but it still takes no frame: the same failure going on, not a new one.
        rig.ftdi.clear();
        rig.ftdi.fail("open", 0);
        rig.stepAndWait();
        QCOMPARE(rig.ftdi.calls(), kOpenSequence + kFrameCalls + QStringList{"close"});
        reports = rig.exchange.takeReports();
        QCOMPARE(reports.size(), 2u);
        QCOMPARE(reports[0].kind, Report::Kind::DeviceBack);
        QCOMPARE(reports[1].kind, Report::Kind::DeviceLost);
        QVERIFY(!reports[1].newFailure);

        // Healed: the same step that opens it sends a frame, the newest.
        rig.ftdi.clear();
        rig.ftdi.healAll();
        const DmxFrame newest = frameWith({{7, 77}});
        rig.exchange.staged.publish(newest);
        rig.stepAndWait();
        QCOMPARE(rig.ftdi.calls(), kOpenSequence + kFrameCalls);
        QCOMPARE(rig.ftdi.written().last(), bytesOf(newest));
        QVERIFY(rig.loop->deviceOpen());
        reports = rig.exchange.takeReports();
        QCOMPARE(reports.size(), 1u);
        QCOMPARE(reports[0].kind, Report::Kind::DeviceBack);

        // A frame went out: the next failure is a new one.
        rig.ftdi.fail("write 1", -4);
        rig.stepAndWait();
        reports = rig.exchange.takeReports();
        QCOMPARE(reports.size(), 1u);
        QCOMPARE(QString::fromLatin1(reports[0].failure), QString("Write Start Code Failed!"));
        QVERIFY(reports[0].newFailure);
    }

    // Slots written without their start code would be read one channel off.
    void aFailedStartCodeSendsNoSlots()
    {
        Rig rig;
        rig.ftdi.fail("write 1", -1);
        rig.loop->step();
        QCOMPARE(rig.ftdi.calls(), QStringList({"breakOn", "breakOff", "write 1", "close"}));
        QVERIFY(rig.ftdi.written().isEmpty());
    }

    // The thread's last step: a frame handed over after the last one began still goes out (the
    // blackout of Exit), once the chip has shifted the previous frame out; nothing else does.
    void finishSendsOnlyAFrameNotSentYet()
    {
        Rig rig;
        rig.ftdi.callUs = 10;
        rig.exchange.staged.publish(frameWith({{1, 255}}));
        rig.loop->step();
        const std::int64_t lastWriteEnd = rig.ftdi.timings().last().end;
        rig.exchange.staged.publish(DmxFrame{});
        rig.loop->finish();
        const auto t = rig.ftdi.timings();
        QCOMPARE(t.size(), 8);
        QCOMPARE(t[4].begin, lastWriteEnd + OpenDmxOutputLoop::kTransmitBufferUs);
        QCOMPARE(rig.ftdi.written().last(), bytesOf(DmxFrame{}));

        rig.loop->finish(); // nothing new since
        QCOMPARE(rig.ftdi.calls().size(), 8);

        // Nor while the device is lost.
        rig.ftdi.fail("write 512", -4);
        rig.exchange.staged.publish(frameWith({{2, 2}}));
        rig.loop->step();
        rig.ftdi.clear();
        rig.exchange.staged.publish(frameWith({{3, 3}}));
        rig.loop->finish();
        QVERIFY(rig.ftdi.calls().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestOpenDmxLoop)
#include "test_opendmx_loop.moc"
