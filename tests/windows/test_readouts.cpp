#include "engine/Console.h"
#include "playback/RunConsole.h"
#include "support/FakePlatform.h"
#include "support/RecordingOutput.h"
#include "windows/FadersWindow.h"
#include "windows/OutputMonitorWindow.h"
#include "windows/RemoteStateReader.h"

#include <QLabel>
#include <QTest>

// The three places an operator reads a channel's level in percent: the faders window's readout,
// the output monitor's level and what the web remote's Levels screen is sent. One output value
// reads as one number in all three.
class TestReadouts : public QObject {
    Q_OBJECT
private slots:
    void everyReadoutShowsTheSamePercent()
    {
        FakePlatform fake;
        RecordingOutput output;
        Console console;
        console.setOutputRouting(&output);
        console.setNumChannels(4);
        console.resetFaderBank();
        FadersWindow faders(console, fake.dialogs);
        faders.buildColumns();
        faders.show();
        OutputMonitorWindow monitor(console);
        monitor.show();
        RunConsole run(console, fake.clock, fake.dialogs);
        const RemoteStateReader phone(console, run);
        const auto fadersReadout = [&] { return faders.findChild<QLabel*>("lblLevel_0")->text(); };
        const auto monitorReadout = [&] { return monitor.findChild<QLabel*>("lblLevel_0")->text(); };

        for (int percent = 0; percent <= 100; ++percent) {
            console.setFaderPosition(0, 100 - percent); // 1/1@percent
            console.updateLevels();
            const QString shown = QString::number(percent);
            QCOMPARE(fadersReadout(), shown);
            QTRY_COMPARE(monitorReadout(), shown);
            QCOMPARE(phone.read().live.at(0), percent);
        }
    }
};

QTEST_MAIN(TestReadouts)
#include "test_readouts.moc"
