#include "ConsoleProgram.h"
#include "engine/Console.h"
#include "support/DemoShowMix.h"
#include "support/DemoShowOnUsbPro.h"
#include "support/UsbProFrames.h"
#include "windows/WindowNames.h"
#include "windows/WindowSet.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <array>

using namespace usbpro_frames;

// The whole console in this process on a fake clock, its frames going out through a DMX USB Pro
// on a pseudo-terminal: cues with split times, a follow and a link, and Hold, as the wire shows
// them.
namespace {

constexpr std::int64_t kStart = 1'000'000;

struct TimedRig {
    TimedRig()
    {
        rig.fakes.clock.now = kStart;
        program.start();
    }
    ~TimedRig()
    {
        program.windows().closeFadersWindow();
        program.finish();
    }
    Console& console() { return program.console(); }
    QWidget* run() { return program.windows().window(window_names::kRunConsole); }
    void click(const char* name) { QTest::mouseClick(run()->findChild<QPushButton*>(name), Qt::LeftButton); }
    // Gives a demo cue a new fade cell and loads it into Scene B, as the show starts.
    void retime(const QString& cue, const QString& fade)
    {
        CueTable& table = console().cueTable();
        table.setCell(table.findCueRow(cue), 1, fade);
        table.loadSceneB(cue);
    }
    // The clock at `ms` after the start; then the last frame on the wire once the console has
    // reached `crossfader` and two more frames went out (empty if that does not happen).
    QByteArray frameAt(std::int64_t ms, int crossfader)
    {
        rig.fakes.clock.now = kStart + ms;
        if (!QTest::qWaitFor([&] { return console().crossfader() == crossfader; }, 5000))
            return {};
        const qsizetype sent = rig.widget.received().size();
        if (!QTest::qWaitFor([&] { return rig.widget.received().size() >= sent + 2 * kFrameSize; }, 5000))
            return {};
        return lastFrame(rig.widget.received());
    }

    DemoShowOnUsbPro rig;
    ConsoleProgram program{rig.fakes.platform()};
};

// Demo cue 1 to cue 2: the front and wash channels rise, channels 13 and 16 fall.
bool fallsFromCue1To2(int channel)
{
    return channel == 13 || channel == 16;
}

// The frame when every rising channel stands at `up` and every falling one at `down`: each slot
// from the plain mix of the demo show at its channel's position.
QByteArray splitFrame(const QString& show, const Console& console, int up, int down)
{
    const QByteArray atUp = mixedSlotsOfShow(show, up);
    const QByteArray atDown = mixedSlotsOfShow(show, down);
    QByteArray levels(Console::kSlots, '\0');
    for (int k = 1; k <= Console::kSlots; ++k) {
        const int channel = console.patch[std::size_t(k)];
        levels[k - 1] = (fallsFromCue1To2(channel) ? atDown : atUp)[k - 1];
    }
    return frameOf(levels);
}

} // namespace

class TestTimedCuesProgram : public QObject {
    Q_OBJECT
private slots:
    // Up 2 s, down 4 s: along the fade the rising channels are twice as far as the falling ones,
    // the crossfader and the time left follow the 4 s, and the end is cue 2 as a plain fade ends.
    void splitFadeOnTheWire()
    {
        TimedRig t;
        QVERIFY(t.rig.ready());
        QTRY_VERIFY(t.run() && t.run()->isVisible());
        t.retime(QStringLiteral("2"), QStringLiteral("2/4"));
        const QString& show = t.rig.show;
        QCOMPARE(t.frameAt(0, 0), mixedFrame(show, 0));
        t.click("cmdGo");
        const struct {
            int atMs, up, down;
            const char* timeLeft;
        } steps[] = {{1000, 127, 63, "3.0"}, {2000, 255, 127, "2.0"}, {3000, 255, 191, "1.0"}};
        for (const auto& s : steps) {
            QCOMPARE(t.frameAt(s.atMs, s.down), splitFrame(show, t.console(), s.up, s.down));
            QCOMPARE(t.run()->findChild<QLabel*>("lblTime")->text(), QString::fromLatin1(s.timeLeft));
        }
        QVERIFY(splitFrame(show, t.console(), 255, 127) != mixedFrame(show, 127));
        QCOMPARE(t.frameAt(4000, 255), mixedFrame(show, 255));
        QTRY_COMPARE(t.console().fadeState, 0);
        QVERIFY(!t.console().channelCrossfadeOn);
    }

    // Cue 2 follows 1 s after its fade and links to cue 5.5 (the spots): Hold stops the wait,
    // Hold again continues it, and the follow brings the spots up by itself.
    void followLinkAndHoldOnTheWire()
    {
        TimedRig t;
        QVERIFY(t.rig.ready());
        QTRY_VERIFY(t.run() && t.run()->isVisible());
        t.retime(QStringLiteral("2"), QStringLiteral("1 f1 >5.5"));
        const QString& show = t.rig.show;
        t.click("cmdGo");
        QCOMPARE(t.frameAt(1000, 255), mixedFrame(show, 255));
        QTRY_COMPARE(t.console().sceneCueA, QStringLiteral("5.5"));
        t.frameAt(1500, 255);
        t.click("cmdHold");
        t.rig.fakes.clock.now = kStart + 60'000;
        QTest::qWait(100);
        QCOMPARE(t.console().fadeState, 0);
        t.click("cmdHold");
        t.rig.fakes.clock.now = kStart + 60'490;
        QTest::qWait(100);
        QCOMPARE(t.console().fadeState, 0);
        // 500 ms of the wait were left: the follow goes then, and its fade takes cue 5.5's 1 s.
        t.rig.fakes.clock.now = kStart + 60'500;
        QTRY_COMPARE(t.console().fadeState, 2);
        const QByteArray spots = frameOf(
            mixedSlotsOfShow(show, 0, [](Console& c) { c.cueTable().loadSceneA(QStringLiteral("5.5")); }));
        QVERIFY(spots != mixedFrame(show, 0));
        QCOMPARE(t.frameAt(61'500, 0), spots);
        QTRY_COMPARE(t.console().fadeState, 0);
        QCOMPARE(t.console().sceneCueB, QStringLiteral("10"));
    }
};

QTEST_MAIN(TestTimedCuesProgram)
#include "test_timed_cues_program.moc"
