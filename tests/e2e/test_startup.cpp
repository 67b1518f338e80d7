#include "engine/Console.h"
#include "engine/ConsoleLifecycle.h"
#include "output/OutputDispatch.h"
#include "support/FakePlatform.h"
#include "windows/FadersWindow.h"
#include "windows/OutputMonitorWindow.h"
#include "windows/ProgBar.h"
#include "windows/WindowNames.h"
#include "windows/WindowSet.h"

#include <QLabel>
#include <QSlider>
#include <QTest>

// The console as the program builds it, on fake platform services: the window set opens the
// faders window, which starts the console; a fader move travels through the mixer to the frame.
class TestStartup : public QObject {
    Q_OBJECT
  private slots:
    void aSceneAFaderMoveReachesItsSlot() {
        FakePlatform fake;
        Console console;
        OutputDispatch output(console);
        console.setOutputRouting(&output);
        WindowSet windows(console, fake.platform());
        ConsoleLifecycle lifecycle(console, fake.platform(), output, windows);
        windows.setLifecycle(&lifecycle);
        windows.registerWindow(window_names::kOutputMonitor, [&] { return new OutputMonitorWindow(console); });

        windows.openFadersWindow();
        FadersWindow* faders = windows.fadersWindow();
        QVERIFY(faders && faders->isVisible());
        QVERIFY(output.outputTickRunning());
        QCOMPARE(console.numChannels(), 16);

        auto* fader3 = faders->findChild<QSlider*>("SliderChan_2");
        QVERIFY(fader3);
        fader3->setValue(0);
        QCOMPARE(int(console.dmxOut[3]), 255);
        QCOMPARE(faders->findChild<QLabel*>("lblLevel_2")->text(), QString("100"));
        fader3->setValue(50);
        QCOMPARE(int(console.dmxOut[3]), 127);
        QCOMPARE(int(console.dmxOut[2]), 0);
        QCOMPARE(int(console.dmxOut[4]), 0);

        // The monitor repaints once the event loop turns: bar 3 and its number show slot 3.
        auto* monitor = qobject_cast<OutputMonitorWindow*>(windows.window(window_names::kOutputMonitor));
        QVERIFY(monitor && monitor->isVisible());
        QTRY_COMPARE(monitor->findChild<ProgBar*>("ProgBar_2")->value(), 127);
        // 127 of 255 is 49.8 %: the monitor reads the nearest percent, as the faders window does.
        QCOMPARE(monitor->findChild<QLabel*>("lblLevel_2")->text(), QString("50"));

        windows.closeFadersWindow();
        QCOMPARE(fake.settings.writeOrder.size(), 22); // the 19 console keys and the 3 Art-Net keys
        output.stopOutputTick();
    }
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
