/*
 * Checks two parts of the Open DMX USB output timing: how dmx_timing_settings::read turns stored
 * text under three keys into a DmxTiming with defaults and limits, and how FrameRateMeter derives
 * a rate from timestamped frame totals. Each data row stores only the keys whose text is
 * non-empty, so an empty column tests that value's default. The meter test feeds readings in
 * milliseconds with a running frame total and checks the rate after each stage.
 */
#include "output/DmxTiming.h"
#include "output/DmxTimingSettings.h"
#include "output/FrameRateMeter.h"
#include "support/MemorySettings.h"

#include <QTest>

class TestDmxTiming : public QObject {
    Q_OBJECT
private slots:
    // What the settings store may hold for the Open DMX USB's timing, and what is used.
    void timingFromTheSettings_data()
    {
        QTest::addColumn<QString>("breakText");
        QTest::addColumn<QString>("markText");
        QTest::addColumn<QString>("rateText");
        QTest::addColumn<qint64>("breakUs");
        QTest::addColumn<qint64>("markUs");
        QTest::addColumn<int>("framesPerSecond");
        QTest::addColumn<qint64>("periodUs");
        // Defaults are a 110 µs break, a 16 µs mark and 30 frames per second; the period is one
        // second over the rate, truncated: 1'000'000 / 30 gives 33'333.
        QTest::newRow("nothing stored") << ""
                                        << ""
                                        << "" << qint64(110) << qint64(16) << 30 << qint64(33'333);
        QTest::newRow("longer break and mark") << "250"
                                               << "40"
                                               << "40" << qint64(250) << qint64(40) << 40 << qint64(25'000);
        // The floors are not the defaults: a mark of 8 becomes 12 rather than 16, and a rate of 0
        // becomes 1, so the period is a full second.
        QTest::newRow("below the minimums") << "50"
                                            << "8"
                                            << "0" << qint64(110) << qint64(12) << 1 << qint64(1'000'000);
        // The rate is capped at 44 (1'000'000 / 44 truncates to 22'727), and break and mark at
        // 999'999, even for text in exponent form.
        QTest::newRow("above the maximums")
            << "5000000"
            << "1e12"
            << "100" << qint64(999'999) << qint64(999'999) << 44 << qint64(22'727);
        QTest::newRow("not numbers") << "long"
                                     << "nan"
                                     << "fast" << qint64(110) << qint64(16) << 30 << qint64(33'333);
        // Expected rounding: 120.5 gives 120, 12.6 gives 13 and 33.5 gives 34; the period
        // 1'000'000 / 34 then truncates to 29'411.
        QTest::newRow("fractions round") << "120.5"
                                         << "12.6"
                                         << "33.5" << qint64(120) << qint64(13) << 34 << qint64(29'411);
        QTest::newRow("negative") << "-200"
                                  << "-1"
                                  << "-30" << qint64(110) << qint64(12) << 1 << qint64(1'000'000);
    }
    void timingFromTheSettings()
    {
        QFETCH(QString, breakText);
        QFETCH(QString, markText);
        QFETCH(QString, rateText);
        QFETCH(qint64, breakUs);
        QFETCH(qint64, markUs);
        QFETCH(int, framesPerSecond);
        QFETCH(qint64, periodUs);
        MemorySettings settings;
        if (!breakText.isEmpty())
            settings.values["OpenDmxBreakUs"] = breakText;
        if (!markText.isEmpty())
            settings.values["OpenDmxMarkAfterBreakUs"] = markText;
        if (!rateText.isEmpty())
            settings.values["OpenDmxFramesPerSecond"] = rateText;
        const DmxTiming timing = dmx_timing_settings::read(settings);
        QCOMPARE(timing.breakUs, breakUs);
        QCOMPARE(timing.markAfterBreakUs, markUs);
        QCOMPARE(timing.framesPerSecond, framesPerSecond);
        QCOMPARE(timing.framePeriodUs(), periodUs);
        QVERIFY(settings.writeOrder.isEmpty()); // only read
    }

    // The measured rate: frames counted between readings about a second apart.
    void measuredFrameRate()
    {
        FrameRateMeter meter;
        QCOMPARE(meter.framesPerSecond(), 0.0);
        meter.sample(0, 100);
        QCOMPARE(meter.framesPerSecond(), 0.0); // one reading says nothing yet
        for (int ms = 50; ms <= 2000; ms += 50)
            meter.sample(ms, 100 + std::uint64_t(ms * 30 / 1000));
        QCOMPARE(meter.framesPerSecond(), 30.0);

        // The window thread was busy for 200 ms: no readings, the same rate.
        meter.sample(2200, 166);
        QCOMPARE(meter.framesPerSecond(), 30.0);

        // Frames stop: the rate falls as the second without frames goes by, to 0.
        meter.sample(2700, 166);
        // The reading about a second earlier, at 1700 ms, held 151 frames; 15 more over that
        // second gives 15.
        QCOMPARE(meter.framesPerSecond(), 15.0);
        meter.sample(3200, 166);
        // Against the 2200 ms reading, which also held 166, no frames came in the last second.
        QCOMPARE(meter.framesPerSecond(), 0.0);

        meter.reset();
        // After reset, a single reading again gives no rate, as at the start.
        meter.sample(5000, 0);
        QCOMPARE(meter.framesPerSecond(), 0.0);
    }
};

QTEST_GUILESS_MAIN(TestDmxTiming)
#include "test_dmx_timing.moc"
