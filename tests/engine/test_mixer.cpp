/*
 * Checks the console mixer against worked values and behaviours: crossfade between scene A and
 * scene B, the grand master, plain and independent submasters, per-channel crossfade positions,
 * readout colours, the patch, blackout and output signalling. Each test builds a fresh Console,
 * sets it up through setUp and addSub, runs updateLevels or moveFader, then reads dmxOut, where
 * slot 1 carries channel 1 unless the patch is changed. Fader positions run 0..100 with 0 as full.
 * Fader i is scene A's channel i and fader channels+i is scene B's. The grand master is full at 0
 * and dark at 255.
 */
#include "engine/Console.h"
#include "support/RecordingOutput.h"

#include <QSignalSpy>
#include <QTest>
#include <array>
#include <vector>

namespace {

// A console of `channels` channels with every fader off.
void setUp(Console& console, int channels)
{
    console.setNumChannels(channels);
    console.resetFaderBank();
}

// Submaster j carries `percent` of channel 1 at `level`.
void addSub(Console& console, int j, int level, int percent, bool independent = false)
{
    // The count only grows, so adding submaster 2 also brings submasters 0 and 1 into the mix with
    // whatever they hold.
    console.numSubmasters = std::max(console.numSubmasters, j + 1);
    console.subLevel[std::size_t(j)] = level;
    // The percent is stored as int16, so the test rows can write values beyond 0..100 (500, 32000,
    // -50) to check how out-of-range show data is mixed.
    console.subChannelLevel(0, j) = std::int16_t(percent);
    console.subIndependent[std::size_t(j)] = independent ? 1 : 0;
}

} // namespace

class TestMixer : public QObject {
    Q_OBJECT
private slots:
    void workedValues_data()
    {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("xf");
        QTest::addColumn<int>("gm");
        QTest::addColumn<int>("subLevel"); // -1: no submaster
        QTest::addColumn<int>("subPercent");
        QTest::addColumn<bool>("independent");
        QTest::addColumn<int>("out");
        QTest::newRow("both full, xf 0") << 0 << 0 << 0 << 0 << -1 << 0 << false << 255;
        QTest::newRow("both full, xf 128") << 0 << 0 << 128 << 0 << -1 << 0 << false << 255;
        QTest::newRow("both full, xf 255") << 0 << 0 << 255 << 0 << -1 << 0 << false << 255;
        // Worked: A at 50 gives (100-50)*2.55 = 127.5, and with xf 0 the crossfade takes all of A
        // and floors it to 127.
        QTest::newRow("A half") << 50 << 100 << 0 << 0 << -1 << 0 << false << 127;
        // B full at xf 128 weighs 255 by 128/255, which gives 128.
        QTest::newRow("B full, xf 128") << 100 << 0 << 128 << 0 << -1 << 0 << false << 128;
        QTest::newRow("gm 128") << 0 << 100 << 0 << 128 << -1 << 0 << false << 127;
        QTest::newRow("gm 255") << 0 << 0 << 0 << 255 << -1 << 0 << false << 0;
        QTest::newRow("sub full") << 100 << 100 << 0 << 0 << 255 << 100 << false << 255;
        QTest::newRow("sub 128") << 100 << 100 << 0 << 0 << 128 << 100 << false << 127;
        QTest::newRow("sub channel 50%") << 100 << 100 << 0 << 0 << 255 << 50 << false << 127;
        // An independent submaster replaces the whole mix, grand master included: 128/255 * 100 *
        // 2.55 = 128.
        QTest::newRow("independent 128 over gm") << 0 << 100 << 0 << 128 << 128 << 100 << true << 128;
        QTest::newRow("independent at 0") << 0 << 100 << 0 << 0 << 0 << 100 << true << 0;
        QTest::newRow("HTP scene wins") << 0 << 100 << 0 << 0 << 128 << 100 << false << 255;
        // 500% of a full submaster gives 1275, which the output holds at 255.
        QTest::newRow("cue level above 100 held") << 100 << 100 << 0 << 0 << 255 << 500 << false << 255;
        QTest::newRow("independent above 100 held") << 100 << 100 << 0 << 0 << 255 << 32000 << true << 255;
        // A percent at or below 0 never takes the channel over, even with the independent flag.
        // Both scenes are off, so the output is 0.
        QTest::newRow("negative cue level") << 100 << 100 << 0 << 0 << 255 << -50 << true << 0;
    }
    void workedValues()
    {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(int, xf);
        QFETCH(int, gm);
        QFETCH(int, subLevel);
        QFETCH(int, subPercent);
        QFETCH(bool, independent);
        QFETCH(int, out);
        Console console;
        setUp(console, 4);
        // Cleared so that only the row's own submaster, if it has one, takes part.
        console.numSubmasters = 0;
        console.setFaderPosition(0, a);
        // With 4 channels, fader 4 is scene B's channel 1.
        console.setFaderPosition(4, b);
        console.setCrossfader(xf);
        console.setGrandMaster(gm);
        if (subLevel >= 0)
            addSub(console, 0, subLevel, subPercent, independent);
        console.updateLevels();
        QCOMPARE(int(console.dmxOut[1]), out);
    }

    void fullScenesGiveFullAtEveryCrossfaderPosition()
    {
        Console console;
        setUp(console, 1);
        console.setFaderPosition(0, 0);
        console.setFaderPosition(1, 0);
        // Both scenes are full, so the weighted sum must stay at 255 at every step, mid-travel
        // included, with no rounding dip.
        for (int xf = 0; xf <= 255; ++xf) {
            console.setCrossfader(xf);
            console.updateLevels();
            QCOMPARE(int(console.dmxOut[1]), 255);
        }
    }

    // A channel on its own crossfade position (a Go with split times) mixes exactly as the whole
    // console would with the crossfader there; submasters, the grand master and the patch apply
    // as ever, and the crossfader alone still colours the readouts.
    void aChannelOnItsOwnPositionMixesAsTheCrossfaderThere()
    {
        constexpr int kChannels = 64;
        Console plain;
        setUp(plain, kChannels);
        Console split;
        setUp(split, kChannels);
        for (Console* c : {&plain, &split}) {
            for (int i = 0; i < kChannels; ++i) {
                // Spreads A positions over 0..100 and B positions from the other end, so most
                // channels sit at a different level on each side.
                c->setFaderPosition(i, (i * 37) % 101);
                c->setFaderPosition(kChannels + i, 100 - (i * 53) % 101);
            }
            addSub(*c, 0, 90, 33);
            c->setGrandMaster(17);
        }
        std::vector<std::array<std::uint8_t, Console::kSlots + 1>> plainAt;
        for (int position = 0; position <= 255; ++position) {
            plain.setCrossfader(position);
            plain.updateLevels();
            plainAt.push_back(plain.dmxOut);
            // Every channel at the crossfader's own position: the frame of the plain mix.
            split.setCrossfader(position);
            // With this flag set, each channel mixes at its own entry in channelCrossfade rather
            // than at the crossfader.
            split.channelCrossfadeOn = true;
            split.channelCrossfade.fill(std::uint8_t(position));
            split.updateLevels();
            QCOMPARE(split.dmxOut, plain.dmxOut);
        }
        // Each channel somewhere else: its slot as in the plain frame at its own position.
        split.setCrossfader(3);
        for (int shift = 0; shift < 256; shift += 5) {
            for (int i = 0; i < kChannels; ++i)
                split.channelCrossfade[std::size_t(i)] = std::uint8_t((shift + 7 * i) % 256);
            split.updateLevels();
            for (int i = 0; i < kChannels; ++i)
                QCOMPARE(split.dmxOut[std::size_t(i + 1)],
                         plainAt[std::size_t((shift + 7 * i) % 256)][std::size_t(i + 1)]);
        }
        QCOMPARE(split.readoutColour(0), ReadoutColour::Yellow);
    }

    void independentSubmasters()
    {
        Console console;
        setUp(console, 2);
        console.setFaderPosition(0, 0); // scene would light channel 1 fully
        addSub(console, 0, 255, 100);   // so would a plain submaster
        // A percent above 0 makes this submaster take over even at level 0, so the channel is
        // forced to 0 despite the full scene and the full plain submaster.
        addSub(console, 1, 0, 40, true);
        console.updateLevels();
        QCOMPARE(int(console.dmxOut[1]), 0); // an independent one at 0 forces the channel off

        addSub(console, 1, 255, 100, true);
        // When several independent submasters hold a channel, the last index wins: 51/255 * 100 *
        // 2.55 = 51.
        addSub(console, 2, 51, 100, true); // the higher index decides, though lower
        console.updateLevels();
        QCOMPARE(int(console.dmxOut[1]), 51);
    }

    void readoutColoursFollowTheCrossfaderSide()
    {
        Console console;
        setUp(console, 2);
        // Crossfader positions 4 and 5, and 250 and 251, mark the edges. Up to 4 only scene A
        // (readout 0) is yellow. From 251 only scene B (readout 3 here) is. Readout 2 is scene B's
        // channel 1 when there are 2 channels.
        console.setCrossfader(4);
        console.updateLevels();
        QCOMPARE(console.readoutColour(0), ReadoutColour::Yellow);
        QCOMPARE(console.readoutColour(2), ReadoutColour::White);
        for (int xf : {5, 128, 250}) {
            console.setCrossfader(xf);
            console.updateLevels();
            QCOMPARE(console.readoutColour(1), ReadoutColour::Yellow);
        }
        console.setCrossfader(251);
        console.updateLevels();
        QCOMPARE(console.readoutColour(0), ReadoutColour::White);
        QCOMPARE(console.readoutColour(3), ReadoutColour::Yellow);
        console.setCrossfader(0);
        console.blackout = true; // blackout leaves the colours alone
        console.updateLevels();
        QCOMPARE(console.readoutColour(0), ReadoutColour::White);
    }

    void patchAndBlackout()
    {
        Console console;
        setUp(console, 4);
        console.setFaderPosition(0, 0);
        // With every slot unpatched, only slots 10 and 11 are written. Slots 1 and 12 keep the
        // values set below, which shows that unpatched slots and slots patched past the channel
        // count are left as they were.
        console.patch.fill(0);
        console.patch[10] = 1; // DMX 10 follows channel 1
        console.patch[11] = 1; // and so does DMX 11
        console.patch[12] = 9; // above the channel count: never written
        console.dmxOut[1] = 77;
        console.dmxOut[12] = 66;
        console.updateLevels();
        QCOMPARE(int(console.dmxOut[10]), 255);
        QCOMPARE(int(console.dmxOut[11]), 255);
        QCOMPARE(int(console.dmxOut[1]), 77);
        QCOMPARE(int(console.dmxOut[12]), 66);

        // Blackout writes 0 to every patched slot and leaves the others alone.
        console.blackout = true;
        console.updateLevels();
        QCOMPARE(int(console.dmxOut[10]), 0);
        QCOMPARE(int(console.dmxOut[1]), 77);
        QCOMPARE(int(console.dmxOut[12]), 66);
    }

    void eachRunSendsOnceAndSignals()
    {
        Console console;
        RecordingOutput output;
        console.setOutputRouting(&output);
        setUp(console, 8);
        QSignalSpy updated(&console, &Console::levelsUpdated);
        // With 8 channels, fader 3 is scene A's channel 4, so slot 4 gets (100-20)*2.55 = 204.
        // That one move both sends once and signals once.
        console.moveFader(3, 20);
        QCOMPARE(output.calls, QStringList{"send"});
        QCOMPARE(updated.count(), 1);
        QCOMPARE(int(console.dmxOut[4]), 204);
    }

    void noChannelsIsHarmless()
    {
        Console console;
        // With no channels the mix loop has nothing to write, so slot 1 keeps its starting 0.
        setUp(console, 0);
        console.updateLevels();
        QCOMPARE(int(console.dmxOut[1]), 0);
    }
};

QTEST_APPLESS_MAIN(TestMixer)
#include "test_mixer.moc"
