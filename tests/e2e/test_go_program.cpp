#include "ConsoleProgram.h"
#include "engine/Console.h"
#include "support/DemoShowMix.h"
#include "support/DemoShowOnUsbPro.h"
#include "support/UsbProFrames.h"
#include "windows/FadersWindow.h"
#include "windows/WindowNames.h"
#include "windows/WindowSet.h"

#include <QDir>
#include <QFile>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

using namespace usbpro_frames;

// The whole console in this process, on fake dialogs, settings and clock but the real output
// path: a DMX USB Pro on a pseudo-terminal. Go on the run console crossfades the demo show's
// first two cues, and the frames on the wire follow the clock.
class TestGoProgram : public QObject {
    Q_OBJECT
private slots:
    void goCrossfadesOnTheWire()
    {
        DemoShowOnUsbPro rig;
        QVERIFY(rig.ready());
        FakePlatform& fakes = rig.fakes;
        const PtyWidget& widget = rig.widget;
        const QString& show = rig.show;
        fakes.clock.now = 1'000'000;
        ConsoleProgram program(fakes.platform());
        program.start();
        QWidget* run = nullptr;
        QTRY_VERIFY((run = program.windows().window(window_names::kRunConsole)) && run->isVisible());
        Console& console = program.console();
        QCOMPARE(run->findChild<QLabel*>("lblSceneB")->text(), QStringLiteral("2"));
        QCOMPARE(console.fadeTimeText, QStringLiteral("5")); // cue 2's fade time
        QVERIFY(fakes.dialogs.messages.isEmpty());

        // The last frame sent once the crossfader has reached `position` and the frames after it
        // went out (empty if that does not happen within seconds).
        const auto frameAt = [&](int position) {
            if (!QTest::qWaitFor([&] { return console.crossfader() == position; }, 5000))
                return QByteArray();
            const qsizetype sent = widget.received().size();
            if (!QTest::qWaitFor([&] { return widget.received().size() >= sent + 2 * kFrameSize; }, 5000))
                return QByteArray();
            return lastFrame(widget.received());
        };
        QCOMPARE(frameAt(0), mixedFrame(show, 0));
        QVERIFY(mixedFrame(show, 0) != mixedFrame(show, 255));

        QTest::mouseClick(run->findChild<QPushButton*>("cmdGo"), Qt::LeftButton);
        QCOMPARE(console.fadeState, 1);
        // The ticks come every 10 ms, but the crossfader moves only with the clock.
        QTest::qWait(50);
        QCOMPARE(console.crossfader(), 0);
        const struct {
            int atMs, position;
        } steps[] = {{1000, 51}, {2500, 127}, {4990, 254}};
        for (const auto& step : steps) {
            fakes.clock.now = 1'000'000 + step.atMs;
            QCOMPARE(frameAt(step.position), mixedFrame(show, step.position));
            QCOMPARE(run->findChild<QSlider*>("sliderXfader")->value(), step.position);
        }

        // The end of the fade puts Scene B's cue on the wire, and the next cue waits in Scene A.
        fakes.clock.now = 1'000'000 + 5000;
        QCOMPARE(frameAt(255), mixedFrame(show, 255));
        QTRY_COMPARE(console.fadeState, 0);
        QCOMPARE(console.sceneCueA, QStringLiteral("3"));
        QCOMPARE(run->findChild<QLabel*>("lblTime")->text(), QStringLiteral(".0"));
        QCOMPARE(lastFrame(widget.received()), mixedFrame(show, 255));

        // Closing the run console during a fade closes a view: the fade runs on, and the Window
        // menu brings the window back showing where it stands.
        fakes.clock.now += 10'000;
        // The key goes where the keyboard sends it: to the control with the focus.
        QTest::keyClick(run->focusWidget() ? run->focusWidget() : run, Qt::Key_G, Qt::ControlModifier);
        fakes.clock.now += 1000;
        QTRY_VERIFY(console.crossfader() < 255);
        QVERIFY(run->close());
        QTRY_VERIFY(!program.windows().window(window_names::kRunConsole));
        QCOMPARE(console.fadeState, 2);
        program.windows().fadersWindow()->findChild<QAction*>("mnuRunConsole")->trigger();
        run = program.windows().window(window_names::kRunConsole);
        QVERIFY(run && run->isVisible());
        QCOMPARE(run->findChild<QLabel*>("lblSceneA")->text(), QStringLiteral("3"));
        QCOMPARE(run->findChild<QLabel*>("lblSceneB")->text(), QStringLiteral("2"));
        QCOMPARE(run->findChild<QSlider*>("sliderXfader")->value(), console.crossfader());
        fakes.clock.now += 5000;
        QTRY_COMPARE(console.fadeState, 0);
        QCOMPARE(run->findChild<QSlider*>("sliderXfader")->value(), 0);

        program.windows().closeFadersWindow();
        program.finish();
    }
};

QTEST_MAIN(TestGoProgram)
#include "test_go_program.moc"
