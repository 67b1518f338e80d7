#include "ConsoleProgram.h"
#include "engine/Console.h"
#include "playback/RunConsole.h"
#include "support/FakePlatform.h"
#include "support/UsbProFrames.h"
#include "support/UsbProOnPty.h"
#include "windows/WindowNames.h"
#include "windows/WindowSet.h"

#include <QFile>
#include <QHash>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

using namespace usbpro_frames;

namespace {

constexpr int kChannels = 512;

// Every channel of the rig changes between the two cues, half of them up and half down, over
// the whole range of levels (in percent, as a show holds them).
int levelInCue1(int channel)
{
    return (channel * 37) % 101;
}
int levelInCue2(int channel)
{
    return (levelInCue1(channel) + 50) % 101;
}

// A show of 512 channels: cue 1 and cue 2 as above, cue 2 with the given fade time.
QByteArray wideShow(int fadeSeconds)
{
    const auto quoted = [](const QString& text) { return '"' + text.toLatin1() + '"'; };
    const auto cue = [&](const char* number, int fade, int (*level)(int), const char* title) {
        QByteArray line = quoted(number) + ',' + quoted(QString::number(fade));
        for (int channel = 0; channel < kChannels; ++channel)
            line += ',' + quoted(QString::number(level(channel)));
        return line + ',' + quoted(title) + "\r\n";
    };
    QByteArray show = "\"Lanternworks Version 1.0\"\r\n\"Wide fade\",\"1/10/25 7:30:00 PM\",512,16,\"\"\r\n"
                      "\"<CHANNEL_LABELS>\"\r\n";
    for (int channel = 0; channel < kChannels; ++channel)
        show += (channel ? "," : "") + quoted(QStringLiteral("Ch %1").arg(channel + 1));
    show += "\r\n\"<SUBMASTERS>\"\r\n";
    for (int sub = 1; sub <= 16; ++sub)
        show += quoted(QStringLiteral("Sub %1").arg(sub)) + ",0,0,0,0\r\n";
    return show + "\"<CUES>\"\r\n" + cue("1", 0, levelInCue1, "Scene A") +
           cue("2", fadeSeconds, levelInCue2, "Scene B");
}

// A cue level as the mixer holds it: percent times 2.55, as a binary32.
double dmxLevel(int percent)
{
    return double(float(percent * 2.55));
}

// The 512 slots with cue 1 in Scene A, cue 2 in Scene B and the crossfader at `position`: each
// channel cross-mixed in the mixer's arithmetic (the crossfader's share as a binary32, the sum
// rounded down), grand master full, no submaster up, one channel to each slot. Worked out here
// rather than by the console's mixer, so that the test does not trust what it checks.
QByteArray mixAt(int position)
{
    const double x = double(float(position / 255.0));
    QByteArray levels(kChannels, '\0');
    for (int channel = 0; channel < kChannels; ++channel) {
        const double cross =
            std::floor(x * dmxLevel(levelInCue2(channel)) + (1 - x) * dmxLevel(levelInCue1(channel)));
        levels[channel] = char(std::uint8_t(std::clamp(cross, 0.0, 255.0)));
    }
    return levels;
}

// Where the crossfader of a fade of `fadeMs` from Scene A stands `ms` into it.
int positionAt(std::int64_t ms, std::int64_t fadeMs)
{
    return int(255 * std::min(ms, fadeMs) / fadeMs);
}

// Keeps the fake clock in step with the run console's fade timer, as a real clock would be: the
// timer is found the first time it fires, and after each tick the clock moves on by the wait the
// tick asked for, so that the next tick reads exactly the time at which it was due. Records the
// time of every tick.
class FadeTickClock : public QObject {
public:
    explicit FadeTickClock(ManualClock& clock) : clock_(clock) {}

    std::vector<std::int64_t> tickTimes;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!timer_ && event->type() == QEvent::Timer && watched->objectName() == QLatin1String("Timer1")) {
            if ((timer_ = qobject_cast<QTimer*>(watched)))
                // Connected after the run console's own slot: runs once its tick is done.
                connect(timer_, &QTimer::timeout, this, &FadeTickClock::afterTick);
        }
        return false;
    }

private:
    void afterTick()
    {
        tickTimes.push_back(clock_.now);
        if (timer_->isActive())
            clock_.now += timer_->interval();
    }

    ManualClock& clock_;
    QTimer* timer_ = nullptr;
};

} // namespace

// The whole console in this process at 512 channels, its frames going out to a DMX USB Pro on a
// pseudo-terminal, crossfading a show in which every channel changes. The fade tick sleeps until
// something next changes, and every frame the widget receives is checked against the course of
// the fade on the fake clock: each frame is exactly the mix of a crossfader position, the
// positions never go back, none reaches the wire later than the tick period allows, none that
// lasts longer than a tick period is left out, and the fade ends on Scene B.
class TestWideFadeProgram : public QObject {
    Q_OBJECT
private slots:
    void everyFrameOfTheFadeIsTheMixOfItsTime_data()
    {
        QTest::addColumn<int>("fadeSeconds");
        // 2 s: a position lasts less than a tick period, so some are rightly passed over.
        QTest::newRow("2 s") << 2;
        // 5 s: every position lasts longer than a tick period and must reach the wire.
        QTest::newRow("5 s") << 5;
    }
    void everyFrameOfTheFadeIsTheMixOfItsTime()
    {
        QFETCH(int, fadeSeconds);
        const std::int64_t fadeMs = fadeSeconds * 1000;
        constexpr std::int64_t tickMs = RunConsole::kTickMs;

        // Every position gives a mix of its own, so a frame tells where the crossfader stood.
        QHash<QByteArray, int> positionOfMix;
        for (int position = 0; position <= 255; ++position)
            positionOfMix.insert(mixAt(position), position);
        QCOMPARE(positionOfMix.size(), 256);

        QTemporaryDir folder;
        const QString showPath = folder.filePath(QStringLiteral("wide.shw"));
        QFile file(showPath);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(wideShow(fadeSeconds)) > 0);
        file.close();
        FakePlatform fakes;
        UsbProOnPty usbPro{fakes.settings};
        const PtyWidget& widget = usbPro.widget;
        QVERIFY(widget.ok());
        fakes.settings.values[QStringLiteral("numChannels")] = QString::number(kChannels);
        fakes.settings.values[QStringLiteral("currentShow")] = showPath;
        fakes.clock.now = 1'000'000;

        ConsoleProgram program(fakes.platform());
        program.start();
        QWidget* run = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (run = program.windows().window(window_names::kRunConsole)) && run->isVisible(), 20000);
        Console& console = program.console();
        QCOMPARE(console.numChannels(), kChannels);
        QCOMPARE(console.fadeTimeText, QString::number(fadeSeconds));
        QVERIFY(fakes.dialogs.messages.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(lastFrame(widget.received()), frameOf(mixAt(0)), 10000);
        const qsizetype framesBeforeGo = framesIn(widget.received()).size();

        FadeTickClock ticks(fakes.clock);
        qApp->installEventFilter(&ticks);
        const std::int64_t start = fakes.clock.now;
        QTest::mouseClick(run->findChild<QPushButton*>("cmdGo"), Qt::LeftButton);
        QCOMPARE(console.fadeState, 1);
        // Go's first tick comes a tick period later.
        if (ticks.tickTimes.empty())
            fakes.clock.now = start + tickMs;
        // In wall time the fade takes about as long as on the fake clock.
        QTRY_VERIFY_WITH_TIMEOUT(console.fadeState == 0, int(fadeMs) + 30000);
        qApp->removeEventFilter(&ticks);
        QVERIFY(!ticks.tickTimes.empty());
        QCOMPARE(ticks.tickTimes.back() - start, fadeMs); // the last tick ends the fade on time
        // The frames of the end and an output tick's after them.
        const qsizetype sent = widget.received().size();
        QVERIFY(QTest::qWaitFor([&] { return widget.received().size() >= sent + 2 * kFrameSize; }, 5000));

        // Each frame is exactly the mix of one crossfader position, and the positions never go back.
        QList<int> onTheWire; // the positions as they came, each once in a row
        const QList<QByteArray> frames = framesIn(widget.received()).mid(framesBeforeGo);
        for (qsizetype i = 0; i < frames.size(); ++i) {
            const auto found = positionOfMix.constFind(frames[i]);
            if (found == positionOfMix.constEnd())
                QFAIL(qPrintable(QStringLiteral("frame %1 of the fade is no mix of Scene A and B").arg(i)));
            if (onTheWire.isEmpty() || onTheWire.last() != *found) {
                if (!onTheWire.isEmpty() && *found < onTheWire.last())
                    QFAIL(
                        qPrintable(QStringLiteral("position %1 after %2").arg(*found).arg(onTheWire.last())));
                onTheWire << *found;
            }
        }
        QCOMPARE(onTheWire.first(), 0);
        QCOMPARE(onTheWire.last(), 255);
        QCOMPARE(frames.last(), mixAt(255));

        // Each tick put the position of its time on the wire, and nothing else went out.
        QList<int> ofTheTicks{0};
        for (const std::int64_t at : ticks.tickTimes)
            if (const int position = positionAt(at - start, fadeMs); position != ofTheTicks.last())
                ofTheTicks << position;
        QCOMPARE(onTheWire, ofTheTicks);

        // So from one tick to the next the wire holds the position of the first. At every millisecond
        // of the fade that is the position of that moment, but for a step that falls due within a
        // tick period of the last mix (or of Go), which waits until then.
        std::size_t next = 0;
        int shown = 0;
        std::int64_t mixedAt = 0;
        for (std::int64_t ms = 0; ms <= fadeMs; ++ms) {
            for (; next < ticks.tickTimes.size() && ticks.tickTimes[next] - start <= ms; ++next)
                if (const int position = positionAt(ticks.tickTimes[next] - start, fadeMs);
                    position != shown) {
                    shown = position;
                    mixedAt = ticks.tickTimes[next] - start;
                }
            const int due = positionAt(ms, fadeMs);
            if (shown != due && ms >= mixedAt + tickMs)
                QFAIL(
                    qPrintable(QStringLiteral("%1 ms into the fade the wire shows position %2 instead of %3 "
                                              "(last mixed at %4 ms)")
                                   .arg(ms)
                                   .arg(shown)
                                   .arg(due)
                                   .arg(mixedAt)));
        }

        // Every position the fade holds for longer than a tick period reached the wire.
        std::map<int, std::int64_t> heldMs;
        for (std::int64_t ms = 0; ms < fadeMs; ++ms)
            ++heldMs[positionAt(ms, fadeMs)];
        for (const auto& [position, ms] : heldMs)
            if (ms > tickMs && !onTheWire.contains(position))
                QFAIL(qPrintable(
                    QStringLiteral("position %1, held %2 ms, never went out").arg(position).arg(ms)));

        program.windows().closeFadersWindow();
        program.finish();
    }
};

QTEST_MAIN(TestWideFadeProgram)
#include "test_wide_fade_program.moc"
