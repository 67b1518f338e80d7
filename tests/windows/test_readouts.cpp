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

    // Remotes (web remote, OSC and MIDI feedback) hear the level a channel is sent at, after its
    // kind's rule: a Non-dim at 60 % is on stage at full, a Parameter ignores the grand master.
    void remotesHearLevelsAsSent()
    {
        FakePlatform fake;
        RecordingOutput output;
        Console console;
        console.setOutputRouting(&output);
        console.setNumChannels(3);
        console.resetFaderBank();
        RunConsole run(console, fake.clock, fake.dialogs);
        const RemoteStateReader phone(console, run);
        console.setChannelKinds(1, 1, ChannelKindSetting::nonDim());
        console.setChannelKinds(2, 2, ChannelKindSetting::parameter());
        for (const int i : {0, 1, 2})
            console.setFaderPosition(i, 40); // 60 %
        run.moveGrandMaster(128);
        QCOMPARE(phone.read().live, (std::vector<int>{100, 60, 30}));
        run.toggleBlackout();
        QCOMPARE(phone.read().live, (std::vector<int>{0, 60, 0}));
    }
};

QTEST_MAIN(TestReadouts)
#include "test_readouts.moc"
