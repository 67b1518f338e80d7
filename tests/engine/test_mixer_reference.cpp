#include "engine/Console.h"
#include "engine/Values.h"

#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <cmath>

namespace {

// The mix written step by step as the console's arithmetic is published, with no shortcut: every
// submaster of every channel rounded on its own, the slots found by scanning the patch per channel.
std::array<std::uint8_t, Console::kSlots + 1> referenceMix(const Console& c)
{
    auto out = c.dmxOut;
    const int n = c.numChannels();
    const double x = values::single(c.crossfader() / 255.0);
    for (int i = 0; i < n; ++i) {
        double value = 0;
        if (!c.blackout) {
            const double levelA = values::single((100 - c.faderPosition(i)) * 2.55);
            const double levelB = values::single((100 - c.faderPosition(n + i)) * 2.55);
            const double cross = std::floor(x * levelB + (1 - x) * levelA);
            double subMax = 0;
            bool takenOver = false;
            double takeOver = 0;
            for (int j = 0; j < c.numSubmasters; ++j) {
                const double s = values::single(c.subLevel[std::size_t(j)] / 255.0);
                const int p = c.subChannelLevel(i, j);
                const double r = values::nearest(s * p);
                if (c.subIndependent[std::size_t(j)] == 1 && p > 0) {
                    takenOver = true;
                    takeOver = values::nearest(s * p * 2.55);
                }
                if (r > subMax)
                    subMax = r;
            }
            const double sub = values::nearest(subMax * 2.55);
            const double g = values::single((255 - c.grandMaster()) / 255.0);
            value = takenOver ? takeOver : std::floor(double(values::single(g * std::max(cross, sub))));
        }
        for (int k = 1; k <= Console::kSlots; ++k)
            if (c.patch[std::size_t(k)] == i + 1)
                out[std::size_t(k)] = std::uint8_t(std::clamp(value, 0.0, 255.0)); // out of range: held
    }
    return out;
}

} // namespace

// The mixer takes shortcuts for speed; over many random consoles, including cue levels outside
// 0..100, submaster levels and flags as a show file may hold them, and odd patches, its frame must equal the step-by-step one bit for bit.
class TestMixerReference : public QObject {
    Q_OBJECT
private slots:
    void matchesTheStepByStepMix()
    {
        QRandomGenerator random(20260513);
        for (int round = 0; round < 300; ++round) {
            Console console;
            const int channels = 1 + int(random.bounded(48));
            console.setNumChannels(channels);
            console.resetFaderBank();
            for (int f = 0; f < 2 * channels; ++f)
                console.setFaderPosition(f, int(random.bounded(101)));
            console.setCrossfader(int(random.bounded(256)));
            console.setGrandMaster(random.bounded(4) == 0 ? 0 : int(random.bounded(256)));
            console.numSubmasters = int(random.bounded(Console::kMaxSubmasters + 1));
            const bool odd = random.bounded(5) == 0; // levels no operator can set
            for (int j = 0; j < console.numSubmasters; ++j) {
                const auto jj = std::size_t(j);
                console.subLevel[jj] = random.bounded(3) == 0 ? 0 : int(random.bounded(256));
                // Values a show file may hold as stored: levels beyond 0..255 and flags other
                // than 0 and 1 (only an independent flag of 1 takes a channel over).
                if (odd && random.bounded(10) == 0)
                    console.subLevel[jj] = int(random.bounded(-32768, 32768));
                console.subIndependent[jj] = random.bounded(8) == 0 ? 1 : 0;
                if (odd && random.bounded(8) == 0)
                    console.subIndependent[jj] = std::array{-1, 2, 7, -32768}[random.bounded(4)];
                for (int i = 0; i < channels; ++i) {
                    int p = random.bounded(2) == 0 ? 0 : int(random.bounded(101));
                    if (odd && random.bounded(20) == 0)
                        p = int(random.bounded(-400, 400));
                    console.subChannelLevel(i, j) = std::int16_t(p);
                }
            }
            for (int k = 1; k <= Console::kSlots; ++k) {
                console.patch[std::size_t(k)] = int(random.bounded(channels + 3)) - 1; // -1..channels+1
                console.dmxOut[std::size_t(k)] = std::uint8_t(random.bounded(256));
            }
            console.blackout = random.bounded(10) == 0;
            const auto expected = referenceMix(console);
            console.updateLevels();
            for (int k = 1; k <= Console::kSlots; ++k)
                QVERIFY2(console.dmxOut[std::size_t(k)] == expected[std::size_t(k)],
                         qPrintable(QString("round %1 slot %2 (channel %3): %4, step by step %5, odd %6, blackout %7")
                                        .arg(round)
                                        .arg(k)
                                        .arg(console.patch[std::size_t(k)])
                                        .arg(console.dmxOut[std::size_t(k)])
                                        .arg(expected[std::size_t(k)])
                                        .arg(odd)
                                        .arg(console.blackout)));
        }
    }
};

QTEST_APPLESS_MAIN(TestMixerReference)
#include "test_mixer_reference.moc"
