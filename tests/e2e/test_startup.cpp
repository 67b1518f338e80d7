#include "engine/Console.h"
#include "engine/ConsoleLifecycle.h"
#include "output/OutputDispatch.h"
#include "support/FakePlatform.h"
#include "windows/FadersWindow.h"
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
        // Output monitor: register it here once it is part of the build, e.g.
        // windows.registerWindow(window_names::kOutputMonitor, [&] { return new OutputMonitorWindow(console);
        // });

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

        // Output monitor: check its bar 3 and number 3 here (127 = 50 %).

        windows.closeFadersWindow();
        QCOMPARE(fake.settings.writeOrder.size(), 19);
        output.stopOutputTick();
    }
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
