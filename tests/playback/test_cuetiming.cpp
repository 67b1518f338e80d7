/*
 * Tests the cue timing grammar and the split fades built from it. cue_timing::parse reads a Fade
 * cell into a CueTiming in milliseconds, and isWellFormed says whether the whole text fits the
 * grammar. When it does not, parse still returns the leading number as both times. format writes
 * the shortest text that parses back to the same value. SplitFade gives each channel its own
 * course, which positionAt reads at a given millisecond and fill writes into a byte array. The
 * timing helper builds expected values with zero delays, no follow and no link unless these are
 * given.
 */
#include "engine/Console.h"
#include "playback/CueTiming.h"
#include "playback/SplitFade.h"

#include <QLocale>
#include <QTest>
#include <optional>

namespace {

CueTiming timing(std::int32_t up, std::int32_t down, std::int32_t upDelay = 0, std::int32_t downDelay = 0,
                 std::optional<std::int32_t> follow = std::nullopt, const QString& link = QString())
{
    CueTiming t;
    t.upMs = up;
    t.downMs = down;
    t.upDelayMs = upDelay;
    t.downDelayMs = downDelay;
    t.followMs = follow;
    t.link = link;
    return t;
}

// The largest 32-bit int: times beyond it are held at this many milliseconds.
constexpr std::int32_t kLongest = 2147483647;

} // namespace

// Registered so that CueTiming values can travel through QTest data columns.
Q_DECLARE_METATYPE(CueTiming)

class TestCueTiming : public QObject {
    Q_OBJECT
private slots:
    void parsesTheGrammar_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<CueTiming>("expected");
        QTest::addColumn<bool>("wellFormed");
        // Plain fade cells read exactly as the fade time box reads them.
        QTest::newRow("plain") << "5" << timing(5000, 5000) << true;
        QTest::newRow("plain fraction") << "2.5" << timing(2500, 2500) << true;
        // Text outside the grammar still yields its leading number, or 0 when it has none.
        QTest::newRow("empty") << "" << timing(0, 0) << false;
        QTest::newRow("free text") << "3s" << timing(3000, 3000) << false;
        QTest::newRow("negative") << "-4" << timing(0, 0) << false;
        // 1e400 overflows a double and is held at kLongest instead of failing.
        QTest::newRow("exponent") << "1e400" << timing(kLongest, kLongest) << false;
        // Split times and the markers, in any order and either case.
        QTest::newRow("up/down") << "3/5" << timing(3000, 5000) << true;
        QTest::newRow("point first") << ".5/1." << timing(500, 1000) << true;
        QTest::newRow("delay both") << "3 d0/2" << timing(3000, 3000, 0, 2000) << true;
        // A single delay sets both the up delay and the down delay.
        QTest::newRow("delay one") << "3/5 D1" << timing(3000, 5000, 1000, 1000) << true;
        // f0 is a follow of zero, which differs from having no follow at all.
        QTest::newRow("follow") << "0.2 f0" << timing(200, 200, 0, 0, 0) << true;
        QTest::newRow("link") << "1 >7A" << timing(1000, 1000, 0, 0, std::nullopt, "7A") << true;
        // Blanks and tabs are allowed around and between the parts, and the markers may come in
        // any order.
        QTest::newRow("all, reordered")
            << "  4/6\t>2 F1.5 d.5/0  " << timing(4000, 6000, 500, 0, 1500, "2") << true;
        // Milliseconds round half to even: 0.5 ms gives 0 and 1.5 ms gives 2.
        QTest::newRow("rounded ms") << "0.0005/0.0015" << timing(0, 2, 0, 0) << true;
        // Only the up time is too large; it is held at kLongest while the down time reads
        // normally.
        QTest::newRow("huge") << "99999999999999999999/1" << timing(kLongest, 1000) << true;
        // Outside the grammar: the leading number alone, never anything half-read.
        QTest::newRow("bad down") << "3/x" << timing(3000, 3000) << false;
        QTest::newRow("empty down") << "3/" << timing(3000, 3000) << false;
        // Each marker may appear once, so a second f makes the text ill-formed.
        QTest::newRow("twice") << "3 f1 f2" << timing(3000, 3000) << false;
        QTest::newRow("negative delay") << "3 d-1" << timing(3000, 3000) << false;
        QTest::newRow("empty link") << "3 >" << timing(3000, 3000) << false;
        QTest::newRow("unknown marker") << "3 x1" << timing(3000, 3000) << false;
        QTest::newRow("two points") << "3/1.2.3" << timing(3000, 3000) << false;
        // A line break does not count as a blank between parts.
        QTest::newRow("line break") << "3/5\nf1" << timing(3000, 3000) << false;
    }
    void parsesTheGrammar()
    {
        QFETCH(QString, text);
        QFETCH(CueTiming, expected);
        QFETCH(bool, wellFormed);
        // Well-formedness and the parsed value are checked separately, since ill-formed text still
        // parses to its leading number.
        QCOMPARE(cue_timing::isWellFormed(text), wellFormed);
        const CueTiming got = cue_timing::parse(text);
        QCOMPARE(got.upMs, expected.upMs);
        QCOMPARE(got.downMs, expected.downMs);
        QCOMPARE(got.upDelayMs, expected.upDelayMs);
        QCOMPARE(got.downDelayMs, expected.downDelayMs);
        QCOMPARE(got.followMs, expected.followMs);
        QCOMPARE(got.link, expected.link);
    }

    // The decimal comma of the user's locale is read as a point, and the text the older program
    // reads by its leading number gives the up time.
    void readsTheUsersDecimalComma()
    {
        const QLocale saved;
        // The German default locale is set only around parse and restored straight after.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const CueTiming t = cue_timing::parse(QStringLiteral("2,5/4 d0,5"));
        QLocale::setDefault(saved);
        // 'd0,5' gives a single delay, so both delays are 500 ms.
        QCOMPARE(t, timing(2500, 4000, 500, 500));
    }

    void formatsTheShortestTextAndReadsItBack_data()
    {
        QTest::addColumn<CueTiming>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << timing(5000, 5000) << "5";
        QTest::newRow("split") << timing(3000, 5000) << "3/5";
        QTest::newRow("fractions") << timing(250, 1050) << "0.25/1.05";
        QTest::newRow("down delay") << timing(3000, 3000, 0, 2000) << "3 d0/2";
        // Equal delays are written once; a down delay on its own needs the 'd0/2' form.
        QTest::newRow("same delays") << timing(3000, 3000, 1000, 1000) << "3 d1";
        QTest::newRow("follow and link") << timing(100, 100, 0, 0, 0, "1") << "0.1 f0 >1";
        // The parts come out in a fixed order: times, delays, follow, link.
        QTest::newRow("everything") << timing(4000, 6000, 500, 0, 1500, "2.5") << "4/6 d0.5/0 f1.5 >2.5";
        // kLongest ms is written as seconds with three decimals.
        QTest::newRow("longest") << timing(kLongest, 0) << "2147483.647/0";
    }
    void formatsTheShortestTextAndReadsItBack()
    {
        QFETCH(CueTiming, value);
        QFETCH(QString, text);
        QCOMPARE(cue_timing::format(value), text);
        // The round trip is checked both ways: value to text and text back to value.
        QCOMPARE(cue_timing::parse(text), value);
    }

    void lengthIsTheLongestPart()
    {
        QCOMPARE(timing(3000, 5000).lengthMs(), std::int64_t(5000));
        // The up course ends at 4000 + 3000 = 7000 ms, after the down course's 5000.
        QCOMPARE(timing(3000, 5000, 4000, 0).lengthMs(), std::int64_t(7000));
        // The sum is taken in 64 bits, so kLongest + kLongest does not wrap.
        QCOMPARE(timing(kLongest, kLongest, kLongest, 0).lengthMs(), std::int64_t(2) * kLongest);
        QVERIFY(!timing(3000, 3000).splits());
        // splits() turns true as soon as the up and down courses differ, even by a 1 ms delay.
        QVERIFY(timing(3000, 3000, 0, 1).splits());
    }

    // A Go's courses: a rising channel takes the up time, a falling one the down time, and a
    // Parameter the up time whichever way its value goes.
    void aGoGivesFallingChannelsTheDownTimeButParametersTheUpTime()
    {
        Console console;
        console.setNumChannels(3);
        console.resetFaderBank();
        // Scene A's levels go on faders 0 to 2 and Scene B's on faders 3 to 5, each stored as 100
        // minus the level.
        const int a[] = {0, 80, 80}, b[] = {80, 0, 0}; // rises, falls, falls
        for (int i = 0; i < 3; ++i) {
            console.setFaderPosition(i, 100 - a[i]);
            console.setFaderPosition(3 + i, 100 - b[i]);
        }
        ChannelKindSetting parameter;
        parameter.kind = ChannelKind::Parameter;
        // Only the third channel becomes a Parameter.
        QVERIFY(console.editChannelKinds(3, 3, parameter));
        console.fadeState = 1; // A to B
        // A 1 s up time and a 3 s down time, read 1000 ms in: the down course is at 255 × 1000 /
        // 3000 = 85.
        const SplitFade fade = SplitFade::forGo(console, timing(1000, 3000), 1.0, false);
        QCOMPARE(fade.positionAt(0, 1000), 255); // up: done
        QCOMPARE(fade.positionAt(1, 1000), 85);  // down: a third of the way
        QCOMPARE(fade.positionAt(2, 1000), 255); // a Parameter, falling, on the up time
    }

    // A channel on the whole fade's time stands where the crossfader would; others wait their
    // delay, then move at their own pace, and every one ends at the end.
    void splitFadeMovesEachChannelOnItsOwnCourse()
    {
        // Traced below: channel 0 goes from 0 to 255 over 1000 ms and is at 63 at 250 ms. Channel
        // 1 waits 500 ms and reaches 127 at 750 ms. Channel 2, with length 0, is at 255 from the
        // start, and channel 3 stays at 255 throughout.
        const SplitFade fade(true, {{0, 0, 1000}, {0, 500, 500}, {100, 0, 0}, {255, 0, 1000}});
        const struct {
            std::int64_t at;
            int p0, p1, p2, p3;
        } steps[] = {{0, 0, 0, 255, 255},       {250, 63, 0, 255, 255},     {500, 127, 0, 255, 255},
                     {750, 191, 127, 255, 255}, {1000, 255, 255, 255, 255}, {5000, 255, 255, 255, 255}};
        for (const auto& s : steps) {
            QCOMPARE(fade.positionAt(0, s.at), s.p0);
            QCOMPARE(fade.positionAt(1, s.at), s.p1);
            QCOMPARE(fade.positionAt(2, s.at), s.p2);
            QCOMPARE(fade.positionAt(3, s.at), s.p3);
        }
        // Backwards the course ends at 0: this one holds at 200 until 100 ms, is at 100 at 150 ms
        // and reaches 0 at 200 ms.
        const SplitFade back(false, {{200, 100, 100}});
        QCOMPARE(back.positionAt(0, 100), 200);
        QCOMPARE(back.positionAt(0, 150), 100);
        QCOMPARE(back.positionAt(0, 200), 0);

        std::uint8_t positions[4] = {0, 0, 255, 255};
        // fill returns whether any byte changed. At 0 ms the array already holds the positions; at
        // 250 ms channel 0 moves to 63; a second fill at 250 ms changes nothing.
        QVERIFY(!fade.fill(0, positions, 4));
        QVERIFY(fade.fill(250, positions, 4));
        QCOMPARE(int(positions[0]), 63);
        QVERIFY(!fade.fill(250, positions, 4));
    }
};

QTEST_APPLESS_MAIN(TestCueTiming)
#include "test_cuetiming.moc"
