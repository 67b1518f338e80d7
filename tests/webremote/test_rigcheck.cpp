// Rig check as a layer over the output: one channel lit at the check level, the show's frame back
// bit for bit when it ends, and nothing of the show touched.
#include "engine/Console.h"
#include "webremote/RigCheck.h"

#include <QTest>

namespace {

// A console with every channel up at a different level, the grand master at full.
void lightEverything(Console& console)
{
    console.setNumChannels(24);
    for (int c = 0; c < 24; ++c)
        console.setFaderPosition(c, 100 - (c * 4 + 3));
    console.setGrandMaster(0);
    console.patch[40] = 5; // channel 5 drives two slots
    console.updateLevels();
}

} // namespace

class TestRigCheck : public QObject {
    Q_OBJECT
private slots:
    void onlyTheCheckedChannelIsLit_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("dmx");
        QTest::newRow("full") << 5 << 100 << 255;
        QTest::newRow("half") << 5 << 50 << 127; // as the mixer: 50 * 2.55 is a hair under 127.5
        QTest::newRow("off") << 5 << 0 << 0;
        QTest::newRow("first") << 1 << 80 << 204;
        QTest::newRow("last") << 24 << 100 << 255;
    }

    void onlyTheCheckedChannelIsLit()
    {
        QFETCH(int, channel);
        QFETCH(int, level);
        QFETCH(int, dmx);
        Console console;
        lightEverything(console);
        const auto show = console.dmxOut;
        const int faderBefore = console.faderPosition(channel - 1);

        RigCheck rig;
        console.setOutputLayer(&rig);
        rig.set(true, channel, level, console.numChannels());
        console.updateLevels();
        for (int slot = 1; slot <= Console::kSlots; ++slot) {
            const bool patched = console.patch[std::size_t(slot)] == channel;
            QCOMPARE(int(console.dmxOut[std::size_t(slot)]), patched ? dmx : 0);
        }
        QCOMPARE(console.faderPosition(channel - 1), faderBefore);

        rig.turnOff();
        console.updateLevels();
        QVERIFY(console.dmxOut == show);
    }

    void blackoutStillDarkensEverything()
    {
        Console console;
        lightEverything(console);
        RigCheck rig;
        console.setOutputLayer(&rig);
        rig.set(true, 3, 100, console.numChannels());
        console.blackout = true;
        console.updateLevels();
        QVERIFY(std::all_of(console.dmxOut.begin(), console.dmxOut.end(), [](std::uint8_t v) { return v == 0; }));
    }

    void stepsWrapAroundTheChannels()
    {
        RigCheck rig;
        rig.set(false, 23, 70, 24);
        rig.step(1, 24);
        QVERIFY(rig.on());
        QCOMPARE(rig.channel(), 24);
        rig.step(1, 24);
        QCOMPARE(rig.channel(), 1);
        rig.step(-1, 24);
        QCOMPARE(rig.channel(), 24);
        QCOMPARE(rig.level(), 70);
        // Fewer channels since: held within them.
        rig.step(1, 10);
        QCOMPARE(rig.channel(), 1);
        rig.set(true, 99, 120, 10);
        QCOMPARE(rig.channel(), 10);
        QCOMPARE(rig.level(), 100);
    }
};

QTEST_GUILESS_MAIN(TestRigCheck)
#include "test_rigcheck.moc"
