/*
 * Checks CommandParser through CommandLine against a RecordingCommandTarget that records each call
 * the console would get. The data rows run some earlier commands, clear the record and run one
 * command, then compare its calls, the selection and the live or blind mode. The other slots check
 * the one-line masters report, levels kept per scene, liveModeChanged, previousCommandChanged
 * firing before a command's calls, and the refusal of a command started while another is letting
 * events run. A fader position is 100 minus the level, and a master position is 255 minus the
 * level times 2.55.
 */
#include "command/CommandLine.h"
#include "support/RecordingCommandTarget.h"

#include <QLocale>
#include <QSignalSpy>
#include <QTest>

namespace {
using Calls = QStringList;
using Channels = QList<int>;

// Copies the parser's selection into a QList so QCOMPARE can print it.
Channels selectionOf(const CommandLine& line)
{
    const std::vector<int>& s = line.parser().selectedChannels();
    return Channels(s.begin(), s.end());
}

// "fader A 1 30", ... for the channels in order, then one mixer run.
Calls faders(const char* scene, const Channels& channels, int level)
{
    Calls calls;
    for (int c : channels)
        calls << QStringLiteral("fader %1 %2 %3").arg(QLatin1String(scene)).arg(c).arg(100 - level);
    return calls << QStringLiteral("mix");
}

// Inclusive, and empty when first > last.
Channels range(int first, int last)
{
    Channels out;
    for (int c = first; c <= last; ++c)
        out << c;
    return out;
}

const QString kEvents = QStringLiteral("events");
} // namespace

class TestParser : public QObject {
    Q_OBJECT
private slots:
    // The C locale keeps number text such as "2.5" and "1E+20" in the calls and reports the same
    // on every machine.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // One command after some earlier ones (whose calls are not checked), with 16 channels and 16
    // submasters: the calls it makes, in order, the selection and the scene mode afterwards.
    void commands_data()
    {
        QTest::addColumn<int>("crossfader");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("command");
        QTest::addColumn<Calls>("calls");
        QTest::addColumn<Channels>("selection");
        QTest::addColumn<bool>("live");

        const Calls e{kEvents};
        // Returns the new row so each test line can stream its columns straight onto it.
        auto row = [](const char* name) -> QTestData& { return QTest::newRow(name); };

        // The typical commands.
        row("channel to full") << 0 << QStringList{} << "5" << e + faders("A", {5}, 100) << Channels{5}
                               << true;
        row("at 50") << 0 << QStringList{} << "5@50" << e + faders("A", {5}, 50) << Channels{5} << true;
        // One digit after @ is tens, so "5" is 50. Two digits are taken as typed, so "05" is 5.
        row("one digit means tens") << 0 << QStringList{} << "5@5" << e + faders("A", {5}, 50) << Channels{5}
                                    << true;
        row("leading zero as typed") << 0 << QStringList{} << "5@05" << e + faders("A", {5}, 5) << Channels{5}
                                     << true;
        row("at 10") << 0 << QStringList{} << "5@10" << e + faders("A", {5}, 10) << Channels{5} << true;
        row("at full") << 0 << QStringList{} << "5@F" << e + faders("A", {5}, 100) << Channels{5} << true;
        row("thru") << 0 << QStringList{} << "1/5@70" << e + faders("A", range(1, 5), 70) << range(1, 5)
                    << true;
        // A range with no start begins at channel 1.
        row("thru from nothing") << 0 << QStringList{} << "/5@70" << e + faders("A", range(1, 5), 70)
                                 << range(1, 5) << true;
        row("and") << 0 << QStringList{} << "1+3+5@40" << e + faders("A", {1, 3, 5}, 40) << Channels{1, 3, 5}
                   << true;
        row("except") << 0 << QStringList{} << "1/10-5@30" << e + faders("A", range(1, 4) + range(6, 10), 30)
                      << range(1, 4) + range(6, 10) << true;
        row("except a range") << 0 << QStringList{} << "1/10-5/7@30"
                              << e + faders("A", range(1, 4) + range(8, 10), 30) << range(1, 4) + range(8, 10)
                              << true;
        // "@60" alone applies to the selection left by "1/3".
        row("previous selection") << 0 << QStringList{"1/3"} << "@60" << e + faders("A", {1, 2, 3}, 60)
                                  << Channels{1, 2, 3} << true;
        // A command that names no channel and no level moves no fader: it only loads, records,
        // sets the fade time or switches the scene.
        row("cue into the blind scene")
            << 0 << QStringList{"2@30"} << "C5" << Calls{"load B [ 5]", kEvents} << Channels{2} << true;
        // "B" switched to blind mode, and the L in "C5L" loads into A and returns to live mode.
        row("cue into the live scene")
            << 0 << QStringList{"2", "B"} << "C5L" << Calls{"load A [ 5]", kEvents} << Channels{2} << true;
        row("cue in blind mode") << 0 << QStringList{"2"} << "C5B" << Calls{"load B [ 5]", kEvents}
                                 << Channels{2} << false;
        row("record") << 0 << QStringList{"2"} << "R5" << Calls{"record A [ 5]", kEvents} << Channels{2} << true;
        row("speed") << 0 << QStringList{"2"} << "S3" << Calls{"speed 3", kEvents} << Channels{2} << true;
        // Go sends only "go", with no events call before it.
        row("go") << 0 << QStringList{"2"} << "G" << Calls{"go"} << Channels{2} << true;
        // Master 0 is the grand master: 80 % times 2.55 is 204, and 255 - 204 gives position 51.
        row("grand master") << 0 << QStringList{} << "M0@80" << Calls{kEvents, "grand 51"} << Channels{0}
                            << true;
        // 50 % times 2.55 is 127.5, so 255 - 127.5 = 127.5, which rounds half to even to 128.
        row("submaster") << 0 << QStringList{} << "M2@50" << Calls{kEvents, "sub 2 128"} << Channels{2} << true;
        row("blind") << 0 << QStringList{"2"} << "B" << e << Channels{2} << false;
        row("live") << 0 << QStringList{"2", "B"} << "L" << e << Channels{2} << true;
        row("empty command") << 0 << QStringList{"3"} << "" << e << Channels{3} << true;
        row("at with no level") << 0 << QStringList{"3"} << "@" << e << Channels{3} << true;
        row("cue, then a level for the previous selection")
            << 0 << QStringList{"2"} << "C5@40" << Calls{"load B [ 5]", kEvents} + faders("A", {2}, 40)
            << Channels{2} << true;
        // Naming channels without a level still means full; a level alone goes to the selection.
        row("channel without a level") << 0 << QStringList{"2@30"} << "5@" << e + faders("A", {5}, 100)
                                       << Channels{5} << true;
        row("full alone") << 0 << QStringList{"3@30"} << "F" << e + faders("A", {3}, 100) << Channels{3}
                          << true;
        // The number after R is the cue, and "+4" starts a new selection at full.
        row("record and a channel") << 0 << QStringList{} << "R5+4"
                                    << Calls{"record A [ 5]", kEvents} + faders("A", {4}, 100) << Channels{4}
                                    << true;

        // Edge cases of the language.
        row("except alone keeps the selection")
            << 0 << QStringList{"1/10@50"} << "-5" << e << range(1, 10) << true;
        row("empty command, nothing selected") << 0 << QStringList{} << "" << e << Channels{} << true;
        // G discards everything typed before it in the command.
        row("go ends the command") << 0 << QStringList{"3"} << "1@50G" << Calls{"go"} << Channels{3} << true;
        row("full drops the digits") << 0 << QStringList{"3"} << "5F" << e + faders("A", {3}, 100)
                                     << Channels{3} << true;
        row("range after a level") << 0 << QStringList{} << "1@5/8" << e + faders("A", {1, 6, 7, 8}, 50)
                                   << Channels{1, 6, 7, 8} << true;
        // "+" ends the except, so 12..15 are added rather than removed.
        row("and ends the except") << 0 << QStringList{} << "1/10-5+12/15"
                                   << e + faders("A", range(1, 4) + range(6, 10) + range(12, 15), 100)
                                   << range(1, 4) + range(6, 10) + range(12, 15) << true;
        row("except, thru, and, thru") << 0 << QStringList{} << "1/10-3/4+12/13"
                                       << e + faders("A", {1, 2, 5, 6, 7, 8, 9, 10, 12, 13}, 100)
                                       << Channels{1, 2, 5, 6, 7, 8, 9, 10, 12, 13} << true;
        // 600 is beyond the 16 channels: it is added and then removed, and it never reaches a
        // fader.
        row("keys beyond the channels")
            << 0 << QStringList{} << "600+5-600" << e + faders("A", {5}, 100) << Channels{5} << true;
        row("keys as typed") << 0 << QStringList{} << "05-5" << e + faders("A", {5}, 100) << Channels{5}
                             << true;
        // Crossfader 5 still counts scene A as live, and 6 counts B, so live levels go to that
        // scene.
        row("crossfader 5: Scene A live")
            << 5 << QStringList{} << "3@40" << e + faders("A", {3}, 40) << Channels{3} << true;
        row("crossfader 6: Scene B live")
            << 6 << QStringList{} << "3@40" << e + faders("B", {3}, 40) << Channels{3} << true;
        // Numbers before M select masters, and @F puts submasters 1..3 at position 0, with no
        // fader moves.
        row("numbers before master are masters")
            << 0 << QStringList{} << "1/3M@F"
            << Calls{kEvents, "sub 1 0", "sub 2 0", "sub 3 0"} << Channels{1, 2, 3} << true;
        row("blind mode lasts") << 0 << QStringList{"B"} << "1@50" << e + faders("B", {1}, 50) << Channels{1}
                                << false;
        // In blind mode the levels go to the scene that is not live: with the crossfader at 255,
        // that is A.
        row("blind with Scene B live")
            << 255 << QStringList{"B"} << "1" << e + faders("A", {1}, 100) << Channels{1} << false;
        row("plain cue in blind mode")
            << 0 << QStringList{"2", "B"} << "C5" << Calls{"load B [ 5]", kEvents} << Channels{2} << false;
        // Record is sent before load, whatever their order in the command.
        row("record before load") << 0 << QStringList{} << "C6R5"
                                  << Calls{"record A [ 5]", "load B [ 6]", kEvents} << Channels{} << true;
        row("blind then go") << 0 << QStringList{} << "BG" << Calls{"go"} << Channels{} << false;
        row("cue fractions kept") << 0 << QStringList{} << "C2.5" << Calls{"load B [ 2.5]", kEvents}
                                  << Channels{} << true;
        row("cue below one") << 0 << QStringList{} << "C.5" << Calls{"load B [ .5]", kEvents} << Channels{}
                             << true;
        // A cue is read as a number, so "7.50" becomes 7.5.
        row("cue as a number") << 0 << QStringList{} << "R7.50" << Calls{"record A [ 7.5]", kEvents}
                               << Channels{} << true;
        row("speed fraction") << 0 << QStringList{} << "S2.5" << Calls{"speed 2.5", kEvents} << Channels{}
                              << true;
        row("range after a cue") << 0 << QStringList{} << "C2.5/5"
                                 << Calls{"load B [ 2.5]", kEvents} + faders("A", {3, 4, 5}, 100)
                                 << Channels{3, 4, 5} << true;
        row("two points") << 0 << QStringList{} << "2.5.1@50" << e + faders("A", {2}, 50) << Channels{2}
                          << true;
        // A repeated channel is kept once, in the order it was first named.
        row("a channel once") << 0 << QStringList{} << "5+5+1/6" << e + faders("A", {5, 1, 2, 3, 4, 6}, 100)
                              << Channels{5, 1, 2, 3, 4, 6} << true;
        // The 2 after the line break is dropped, but "@50" still applies to channel 1.
        row("number after end ignored")
            << 0 << QStringList{} << "1\r\n2@50" << e + faders("A", {1}, 50) << Channels{1} << true;
        row("number after live ignored")
            << 0 << QStringList{} << "1L2@50" << e + faders("A", {1}, 50) << Channels{1} << true;
        row("removal of what is not there") << 0 << QStringList{} << "1/3-7/9"
                                            << e + faders("A", {1, 2, 3}, 100) << Channels{1, 2, 3} << true;
        row("live clears blind") << 0 << QStringList{"B"} << "L" << Calls{kEvents} << Channels{} << true;
        row("at zero") << 0 << QStringList{} << "4@0" << e + faders("A", {4}, 0) << Channels{4} << true;
        // A point alone reads as level 0.
        row("at point") << 0 << QStringList{} << "4@." << e + faders("A", {4}, 0) << Channels{4} << true;
        // Masters: percent times 2.55 on their 0..255 scale, position 0 full.
        row("grand master full") << 0 << QStringList{} << "M0" << Calls{kEvents, "grand 0"} << Channels{0} << true;
        row("grand master at full") << 0 << QStringList{} << "M0@F" << Calls{kEvents, "grand 0"} << Channels{0}
                                    << true;
        row("grand master zero") << 0 << QStringList{} << "M0@00" << Calls{kEvents, "grand 255"} << Channels{0}
                                 << true;
        // 1 % gives 255 - 2.55 = 252.45, which rounds to 252.
        row("one percent") << 0 << QStringList{} << "M0@01" << Calls{kEvents, "grand 252"} << Channels{0} << true;
        // 10 % gives 255 - 25.5 = 229.5, and half to even makes it 230.
        row("half to even") << 0 << QStringList{} << "M0@10" << Calls{kEvents, "grand 230"} << Channels{0} << true;
        row("masters two digits") << 0 << QStringList{} << "M12@50" << Calls{kEvents, "sub 12 128"}
                                  << Channels{12} << true;
        row("master mode for the previous selection")
            << 0 << QStringList{"0"} << "M@50" << Calls{kEvents, "grand 128"} << Channels{0} << true;
        row("master mode alone") << 0 << QStringList{"0"} << "M" << e << Channels{0} << true;

        // What the language leaves open: levels above 100 hold at the ends, masters that do not
        // exist and numbers of any size do nothing.
        row("level above 100") << 0 << QStringList{} << "1@150" << e + Calls{"fader A 1 0", "mix"}
                               << Channels{1} << true;
        // Levels above 100 hold at 100, which is fader position 0.
        row("huge level") << 0 << QStringList{} << "1@99999999999999999999" << e + Calls{"fader A 1 0", "mix"}
                          << Channels{1} << true;
        row("grand master above 100")
            << 0 << QStringList{} << "M0@150" << Calls{kEvents, "grand 0"} << Channels{0} << true;
        row("submaster above 100") << 0 << QStringList{} << "M1@250" << Calls{kEvents, "sub 1 0"} << Channels{1}
                                   << true;
        // Submaster 17 does not exist, so not even the events call is made, though it stays
        // selected.
        row("master not in use") << 0 << QStringList{} << "M17@50" << e << Channels{17} << true;
        row("only the masters in use")
            << 0 << QStringList{} << "M15/18"
            << Calls{kEvents, "sub 15 0", "sub 16 0"} << range(15, 18) << true;
        // Huge keys are held at 513 in the selection and reach no master.
        row("huge master") << 0 << QStringList{} << "M99999999@50" << e << Channels{513} << true;
        row("channel beyond the count") << 0 << QStringList{} << "17" << e << Channels{17} << true;
        row("channel 0") << 0 << QStringList{} << "0@50" << e << Channels{0} << true;
        row("huge channel") << 0 << QStringList{"3"} << "99999999@50" << e << Channels{513} << true;
        // The selection stops at 512, while faders move only for the 16 channels that exist.
        row("huge range") << 0 << QStringList{} << "1/70000" << e + faders("A", range(1, 16), 100)
                          << range(1, 512) << true;
        row("range from a huge number") << 0 << QStringList{} << "70000/5" << e << Channels{513} << true;
        // The cue is shown in exponent form, and the range after it selects nothing.
        row("range after a huge cue") << 0 << QStringList{} << "C99999999999999999999/5"
                                      << Calls{"load B [ 1E+20]", kEvents} << Channels{} << true;
        // "e" is the except letter here, not an exponent, and it removes channel 400, which is not
        // selected.
        row("e is except") << 0 << QStringList{} << "1e400" << e + faders("A", {1}, 100) << Channels{1}
                           << true;
        row("huge except") << 0 << QStringList{} << "1/3-99999999999999999999"
                           << e + faders("A", {1, 2, 3}, 100) << Channels{1, 2, 3} << true;
        row("400 digits") << 0 << QStringList{"2"} << QString(400, u'9') + QStringLiteral("@50") << e
                          << Channels{513} << true;

        // Kind commands: K with D, N or V sets the selection's kind and moves no fader. Each of
        // these letters alone, or K without a kind, means nothing, as before.
        const auto kind = [](const char* channels, const char* what) {
            return Calls{kEvents,
                         QStringLiteral("kind %1 %2").arg(QLatin1String(channels), QLatin1String(what))};
        };
        row("kind dimmer") << 0 << QStringList{} << "1/6KD" << kind("1,2,3,4,5,6", "Dimmer") << range(1, 6)
                           << true;
        // The blanks between the letters are skipped.
        row("kind non-dim") << 0 << QStringList{} << "7 K N" << kind("7", "Non-dim 50 %") << Channels{7} << true;
        // @60 sets the threshold, and H makes the channel stay on in blackout.
        row("kind non-dim threshold, stays on")
            << 0 << QStringList{} << "7KN@60H" << kind("7", "Non-dim 60 %, stays on in blackout") << Channels{7}
            << true;
        // Lower-case letters work too, and one digit is tens, as with levels.
        row("kind threshold in tens") << 0 << QStringList{} << "7kn@6" << kind("7", "Non-dim 60 %") << Channels{7}
                                      << true;
        row("kind parameter snap") << 0 << QStringList{} << "8/10kvj" << kind("8,9,10", "Parameter, snap")
                                   << range(8, 10) << true;
        row("kind of the selection") << 0 << QStringList{"1/3"} << "KV" << kind("1,2,3", "Parameter")
                                     << range(1, 3) << true;
        // Only channels 15 and 16 exist, so the kind goes only to them, while the selection keeps
        // 15..20.
        row("kind beyond the channels") << 0 << QStringList{} << "15/20KN" << kind("15,16", "Non-dim 50 %")
                                        << range(15, 20) << true;
        row("K alone means nothing") << 0 << QStringList{} << "5K@50" << e + faders("A", {5}, 50) << Channels{5}
                                     << true;
        row("kind letter alone means nothing") << 0 << QStringList{} << "5N@50" << e + faders("A", {5}, 50)
                                               << Channels{5} << true;
    }
    void commands()
    {
        QFETCH(int, crossfader);
        QFETCH(QStringList, before);
        QFETCH(QString, command);
        QFETCH(Calls, calls);
        QFETCH(Channels, selection);
        QFETCH(bool, live);

        RecordingCommandTarget target;
        target.crossfader = crossfader;
        CommandLine line(target);
        for (const QString& earlier : before)
            QVERIFY(line.execute(earlier));
        target.calls.clear();

        QVERIFY(line.execute(command));
        QCOMPARE(target.calls, calls);
        QCOMPARE(selectionOf(line), selection);
        QCOMPARE(line.parser().liveMode(), live);
    }

    // Instead of a message box per master, one line says what the command set.
    void mastersReport_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("report");
        QTest::newRow("grand master") << "M0@80" << "grand master at 80 %";
        QTest::newRow("one submaster") << "M2" << "submaster 2 at 100 %";
        // Master numbers in a row are joined into runs, and one digit is tens, so "@5" reports 50
        // %.
        QTest::newRow("runs") << "M0+1/3+5+7/8@5" << "grand master and submasters 1-3, 5, 7-8 at 50 %";
        QTest::newRow("held at full") << "M4@150" << "submaster 4 at 100 %";
        // Submasters that do not exist are listed after a semicolon.
        QTest::newRow("not in use") << "M15/18@50" << "submasters 15-16 at 50 %; no submasters 17-18";
        QTest::newRow("none in use") << "M99999999" << "no submaster >512";
        QTest::newRow("channels") << "1/4@50" << "";
        QTest::newRow("master mode without masters") << "M" << "";
    }
    void mastersReport()
    {
        QFETCH(QString, command);
        QFETCH(QString, report);
        RecordingCommandTarget target;
        CommandLine line(target);
        // "M1" leaves a report first, so a row expecting an empty report shows that each command
        // replaces it.
        line.execute(QStringLiteral("M1"));
        line.execute(command);
        QCOMPARE(line.parser().report(), report);
    }

    // The levels land in the scene chosen, channel by channel; the other scene keeps its own.
    void levelsPerScene()
    {
        // A target with 8 channels, so each scene's levels fit in one vector.
        RecordingCommandTarget target(8);
        CommandLine line(target);
        line.execute(QStringLiteral("1/4@70"));
        // B switches to blind, so 3..6 get 50 in scene B and scene A keeps its 70s.
        line.execute(QStringLiteral("3/6@5B"));
        // L returns to live before the levels are set, so channel 8 gets 5 in scene A.
        line.execute(QStringLiteral("8@05L"));
        QCOMPARE(target.levels(CommandScene::A), (std::vector<int>{70, 70, 70, 70, 0, 0, 0, 5}));
        QCOMPARE(target.levels(CommandScene::B), (std::vector<int>{0, 0, 50, 50, 50, 50, 0, 0}));
    }

    void sceneTokensShowTheOption()
    {
        RecordingCommandTarget target;
        CommandLine line(target);
        QSignalSpy shown(&line.parser(), &CommandParser::liveModeChanged);
        line.execute(QStringLiteral("1B"));
        line.execute(QStringLiteral("L"));
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0][0].toBool(), false);
        QCOMPARE(shown[1][0].toBool(), true);
        // The window's option sets the mode without a command.
        line.parser().setLiveMode(false);
        target.calls.clear();
        line.execute(QStringLiteral("2"));
        QCOMPARE(target.calls, e() + faders("B", {2}, 100));
    }

    void previousCommandShownBeforeItRuns()
    {
        RecordingCommandTarget target;
        CommandLine line(target);
        QStringList seen;
        // Each signal records the text with the number of calls made so far, so the order can be
        // seen.
        connect(&line, &CommandLine::previousCommandChanged, this, [&](const QString& text) {
            seen << text + QStringLiteral("|calls=") + QString::number(target.calls.size());
        });
        line.execute(QStringLiteral("1@50"));
        line.execute(QString());
        // The first command's text arrives before its calls. The empty command's signal then sees
        // the 3 calls the first one made.
        QCOMPARE(seen, (QStringList{"1 @ 50 |calls=0", "|calls=3"}));
        QCOMPARE(line.previousCommand(), QString());
    }

    // While a command lets pending events run, a second command (a second Enter, a tick that
    // sends one) is refused: no command runs inside another and no tokens mix.
    void noCommandInsideACommand()
    {
        RecordingCommandTarget target;
        CommandLine line(target);
        bool nestedAccepted = true;
        int nestedRuns = 0;
        // duringEvents runs while the target lets pending events run, which is where a second
        // Enter could arrive.
        target.duringEvents = [&] {
            ++nestedRuns;
            nestedAccepted = line.execute(QStringLiteral("9@10"));
        };
        QVERIFY(line.execute(QStringLiteral("1/2@30")));
        QCOMPARE(nestedRuns, 1);
        // The nested command is refused, and the outer one finishes with only its own calls and
        // text.
        QVERIFY(!nestedAccepted);
        QVERIFY(line.running() == false);
        QCOMPARE(target.calls, e() + faders("A", {1, 2}, 30));
        QCOMPARE(line.previousCommand(), QStringLiteral("1 / 2 @ 30 "));

        // Once it has ended, the next command runs and reads only its own tokens.
        target.duringEvents = nullptr;
        target.calls.clear();
        QVERIFY(line.execute(QStringLiteral("9@10")));
        QCOMPARE(target.calls, e() + faders("A", {9}, 10));
        QCOMPARE(line.previousCommand(), QStringLiteral("9 @ 10 "));
    }

    // The parser alone refuses a parse inside a parse too.
    void parserRefusesNesting()
    {
        RecordingCommandTarget target;
        CommandParser parser(target);
        bool nested = true;
        target.duringEvents = [&] {
            // The parser refuses the nested parse too, so the selection is only the outer
            // command's 3.
            nested = parser.parseTokens({QStringLiteral("7"), QStringLiteral("|")});
        };
        QVERIFY(parser.parseTokens({QStringLiteral("3"), QStringLiteral("|")}));
        QVERIFY(!nested);
        QCOMPARE(parser.selectedChannels(), std::vector<int>{3});
    }

private:
    // The events call that a channel or level command makes before its faders.
    static Calls e() { return Calls{kEvents}; }
};

QTEST_GUILESS_MAIN(TestParser)
#include "test_parser.moc"
