/*
 * Table-driven tests of the OSC show-control receiver. Each row gives an address and arguments in
 * a compact form that oscMessage() turns into a message. It also gives the console actions
 * expected back, as describe() text, and whether one refusal line is logged. Rig fixes the console
 * at 12 channels and 16 submasters, so every range row checks against those counts. Further tests
 * check how refusals are worded and limited in the log, and that setChannelCount and
 * setSubmasterCount narrow the accepted ranges at once.
 */
#include "support/OscArgs.h"
#include "support/OscControlRig.h"

#include <QTest>

// Messages in, console actions out: the whole address set, and every way a message can be wrong.
// A console of 12 channels and 16 submasters.
class TestOscControl : public QObject {
    Q_OBJECT

    struct Rig : OscControlRig {
        // Fixes the console size every range row assumes: channels 1..12, submasters 1..16.
        Rig() : OscControlRig(12, 16) {}
    };

private slots:
    void messagesToActions_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("args");
        QTest::addColumn<QString>("actions"); // describe() of each, joined by "; "
        // Whether exactly one refusal line is expected; a refused message yields no actions at
        // all.
        QTest::addColumn<bool>("logged");

        // Buttons: a press acts, the release of the same button does nothing and is not an error.
        QTest::newRow("go") << "/lanternworks/go"
                            << ""
                            << "Go" << false;
        // A press is a nonzero number, true, impulse or no argument at all.
        QTest::newRow("go int press") << "/lanternworks/go"
                                      << "i:1"
                                      << "Go" << false;
        QTest::newRow("go float press") << "/lanternworks/go"
                                        << "f:1"
                                        << "Go" << false;
        // 0 or false is the release, which does nothing and is not logged.
        QTest::newRow("go release") << "/lanternworks/go"
                                    << "f:0"
                                    << "" << false;
        QTest::newRow("go true") << "/lanternworks/go"
                                 << "T"
                                 << "Go" << false;
        QTest::newRow("go false") << "/lanternworks/go"
                                  << "F"
                                  << "" << false;
        QTest::newRow("go impulse") << "/lanternworks/go"
                                    << "I"
                                    << "Go" << false;
        QTest::newRow("back") << "/lanternworks/back"
                              << ""
                              << "Back" << false;
        QTest::newRow("cut") << "/lanternworks/cut"
                             << "i:1"
                             << "Cut" << false;
        QTest::newRow("hold") << "/lanternworks/hold"
                              << ""
                              << "Hold" << false;
        QTest::newRow("resume") << "/lanternworks/resume"
                                << ""
                                << "Resume" << false;
        QTest::newRow("reset") << "/lanternworks/reset"
                               << ""
                               << "Reset" << false;
        // A string argument, two arguments or NaN is refused and logged rather than read as press
        // or release.
        QTest::newRow("go string") << "/lanternworks/go"
                                   << "s:1"
                                   << "" << true;
        QTest::newRow("go two values") << "/lanternworks/go"
                                       << "i:1|i:1"
                                       << "" << true;
        QTest::newRow("go NaN") << "/lanternworks/go"
                                << "f:nan"
                                << "" << true;

        // With no argument blackout toggles (-1); a value sets it on (1) or off (0).
        QTest::newRow("blackout toggles") << "/lanternworks/blackout"
                                          << ""
                                          << "Blackout -1" << false;
        QTest::newRow("blackout on") << "/lanternworks/blackout"
                                     << "i:1"
                                     << "Blackout 1" << false;
        QTest::newRow("blackout off") << "/lanternworks/blackout"
                                      << "i:0"
                                      << "Blackout 0" << false;
        QTest::newRow("blackout true") << "/lanternworks/blackout"
                                       << "T"
                                       << "Blackout 1" << false;
        QTest::newRow("blackout false") << "/lanternworks/blackout"
                                        << "F"
                                        << "Blackout 0" << false;
        QTest::newRow("blackout float off") << "/lanternworks/blackout"
                                            << "f:0"
                                            << "Blackout 0" << false;
        // A string is refused even when it reads as on.
        QTest::newRow("blackout string") << "/lanternworks/blackout"
                                         << "s:on"
                                         << "" << true;

        // Levels: an int is a percent, a float up to 1 a fraction, a float above 1 a percent.
        QTest::newRow("chan int percent") << "/lanternworks/chan/3"
                                          << "i:50"
                                          << "ChannelLevel Live 3 50" << false;
        // An int is always a percent, so i:1 is 1% while f:1 is full: the same number differs by
        // type.
        QTest::newRow("chan int 1 is 1%") << "/lanternworks/chan/3"
                                          << "i:1"
                                          << "ChannelLevel Live 3 1" << false;
        QTest::newRow("chan float 1 is full") << "/lanternworks/chan/3"
                                              << "f:1"
                                              << "ChannelLevel Live 3 100" << false;
        QTest::newRow("chan fraction") << "/lanternworks/chan/3"
                                       << "f:0.5"
                                       << "ChannelLevel Live 3 50" << false;
        // Fractions are scaled to percent and rounded: 0.337 × 100 = 33.7 gives 34.
        QTest::newRow("chan fraction rounds") << "/lanternworks/chan/3"
                                              << "f:0.337"
                                              << "ChannelLevel Live 3 34" << false;
        QTest::newRow("chan float percent") << "/lanternworks/chan/3"
                                            << "f:75"
                                            << "ChannelLevel Live 3 75" << false;
        // 2.5 is above 1, so it is read as a percent, and gives 2.
        QTest::newRow("chan float percent half") << "/lanternworks/chan/3"
                                                 << "f:2.5"
                                                 << "ChannelLevel Live 3 2" << false;
        // Doubles and 64-bit ints follow the float and int rules.
        QTest::newRow("chan double") << "/lanternworks/chan/3"
                                     << "d:0.25"
                                     << "ChannelLevel Live 3 25" << false;
        QTest::newRow("chan int64") << "/lanternworks/chan/3"
                                    << "h:100"
                                    << "ChannelLevel Live 3 100" << false;
        // True is full and false zero.
        QTest::newRow("chan true full") << "/lanternworks/chan/3"
                                        << "T"
                                        << "ChannelLevel Live 3 100" << false;
        QTest::newRow("chan false zero") << "/lanternworks/chan/3"
                                         << "F"
                                         << "ChannelLevel Live 3 0" << false;
        QTest::newRow("chan last") << "/lanternworks/chan/12"
                                   << "i:0"
                                   << "ChannelLevel Live 12 0" << false;
        // A leading zero in the channel number is accepted here, unlike channel indexes in the
        // stored MIDI map.
        QTest::newRow("chan leading zero") << "/lanternworks/chan/03"
                                           << "i:5"
                                           << "ChannelLevel Live 3 5" << false;
        // Several values address consecutive channels starting at the one in the path, here 5 and
        // 6.
        QTest::newRow("chan two values") << "/lanternworks/chan/5"
                                         << "f:0.1|f:0.9"
                                         << "ChannelLevel Live 5 10; ChannelLevel Live 6 90" << false;
        // Levels outside 0..100% are refused, not clamped.
        QTest::newRow("chan int above 100") << "/lanternworks/chan/3"
                                            << "i:101"
                                            << "" << true;
        QTest::newRow("chan negative") << "/lanternworks/chan/3"
                                       << "i:-1"
                                       << "" << true;
        QTest::newRow("chan float above 100") << "/lanternworks/chan/3"
                                              << "f:100.5"
                                              << "" << true;
        QTest::newRow("chan negative fraction") << "/lanternworks/chan/3"
                                                << "f:-0.1"
                                                << "" << true;
        // NaN and infinity are refused whatever the type.
        QTest::newRow("chan NaN") << "/lanternworks/chan/3"
                                  << "f:nan"
                                  << "" << true;
        QTest::newRow("chan infinity") << "/lanternworks/chan/3"
                                       << "d:inf"
                                       << "" << true;
        // 4294967346 is 2^32 + 50; it is refused rather than cut to 32 bits, which would give 50.
        QTest::newRow("chan huge int64") << "/lanternworks/chan/3"
                                         << "h:4294967346"
                                         << "" << true;
        // A string, blob or nil is never read as a level.
        QTest::newRow("chan string") << "/lanternworks/chan/3"
                                     << "s:50"
                                     << "" << true;
        QTest::newRow("chan blob") << "/lanternworks/chan/3"
                                   << "b"
                                   << "" << true;
        QTest::newRow("chan nil") << "/lanternworks/chan/3"
                                  << "N"
                                  << "" << true;
        // A level needs a value; unlike a button, a bare message is refused.
        QTest::newRow("chan no value") << "/lanternworks/chan/3"
                                       << ""
                                       << "" << true;
        // One bad value refuses the whole message, so neither channel changes.
        QTest::newRow("chan one bad of two") << "/lanternworks/chan/3"
                                             << "i:50|s:x"
                                             << "" << true;
        // Channel 0 and channels past 12 are refused.
        QTest::newRow("chan 0") << "/lanternworks/chan/0"
                                << "i:50"
                                << "" << true;
        QTest::newRow("chan beyond") << "/lanternworks/chan/13"
                                     << "i:50"
                                     << "" << true;
        // A run of values that would end past channel 12 is refused whole, not applied up to the
        // end.
        QTest::newRow("chan pair past the end") << "/lanternworks/chan/12"
                                                << "i:1|i:2"
                                                << "" << true;
        // A channel number too large for an int is refused, and so is a sign.
        QTest::newRow("chan huge number") << "/lanternworks/chan/99999999999"
                                          << "i:5"
                                          << "" << true;
        QTest::newRow("chan signed") << "/lanternworks/chan/+3"
                                     << "i:5"
                                     << "" << true;
        // The channel address needs its number.
        QTest::newRow("chan without number") << "/lanternworks/chan"
                                             << "i:5"
                                             << "" << true;
        // Scene addresses take the scene letter then the channel; the same level rules apply.
        QTest::newRow("scene a") << "/lanternworks/scene/a/2"
                                 << "f:0.25"
                                 << "ChannelLevel A 2 25" << false;
        QTest::newRow("scene b") << "/lanternworks/scene/b/12"
                                 << "i:100"
                                 << "ChannelLevel B 12 100" << false;
        // Only scenes a and b exist; c is refused.
        QTest::newRow("scene c") << "/lanternworks/scene/c/2"
                                 << "i:1"
                                 << "" << true;

        // Masters on 0..255.
        QTest::newRow("sub full") << "/lanternworks/sub/1"
                                  << "f:1"
                                  << "SubmasterLevel 1 255" << false;
        // Submasters, crossfader and grand master run 0..255: 50% of 255 is 127.5, given as 128,
        // and full is 255.
        QTest::newRow("sub half") << "/lanternworks/sub/16"
                                  << "i:50"
                                  << "SubmasterLevel 16 128" << false;
        // Two values set submasters 2 and 3, as with channels.
        QTest::newRow("sub two") << "/lanternworks/sub/2"
                                 << "i:0|i:100"
                                 << "SubmasterLevel 2 0; SubmasterLevel 3 255" << false;
        // Submaster 17 is past the 16.
        QTest::newRow("sub beyond") << "/lanternworks/sub/17"
                                    << "i:50"
                                    << "" << true;
        // 0.5 × 255 = 127.5 gives 128.
        QTest::newRow("xfade") << "/lanternworks/xfade"
                               << "f:0.5"
                               << "Crossfader 128" << false;
        // A second value, as an XY pad sends, drives the grand master: 0.25 × 255 = 63.75 gives 64
        // and 0.75 × 255 = 191.25 gives 191.
        QTest::newRow("xfade XY pad") << "/lanternworks/xfade"
                                      << "f:0.25|f:0.75"
                                      << "Crossfader 64; GrandMaster 191" << false;
        // Three values, or none, are refused.
        QTest::newRow("xfade three") << "/lanternworks/xfade"
                                     << "f:0|f:0|f:0"
                                     << "" << true;
        QTest::newRow("xfade none") << "/lanternworks/xfade"
                                    << ""
                                    << "" << true;
        // A bad second value refuses the crossfader value as well.
        QTest::newRow("xfade bad Y") << "/lanternworks/xfade"
                                     << "f:0.5|f:nan"
                                     << "" << true;
        QTest::newRow("gm") << "/lanternworks/gm"
                            << "i:100"
                            << "GrandMaster 255" << false;
        QTest::newRow("gm zero") << "/lanternworks/gm"
                                 << "f:0"
                                 << "GrandMaster 0" << false;
        // The grand master takes one value only.
        QTest::newRow("gm two") << "/lanternworks/gm"
                                << "f:0|f:1"
                                << "" << true;

        // Buttons of channels and submasters need their press or release.
        QTest::newRow("bump press") << "/lanternworks/bump/4"
                                    << "i:1"
                                    << "Bump Live 4 1" << false;
        QTest::newRow("bump release") << "/lanternworks/bump/4"
                                      << "F"
                                      << "Bump Live 4 0" << false;
        // Bumps and flashes pass on press (1) or release (0), so a bare message, which cannot say
        // which, is refused.
        QTest::newRow("bump bare") << "/lanternworks/bump/4"
                                   << ""
                                   << "" << true;
        QTest::newRow("flash press") << "/lanternworks/flash/2"
                                     << "f:1"
                                     << "Flash 2 1" << false;
        // Flash numbers are submasters, so 17 is past the 16.
        QTest::newRow("flash beyond") << "/lanternworks/flash/17"
                                      << "f:1"
                                      << "" << true;

        // Fade time takes a float, an int or a string with blanks trimmed.
        QTest::newRow("fade time float") << "/lanternworks/fadetime"
                                         << "f:2.5"
                                         << "FadeTime 2.5" << false;
        QTest::newRow("fade time int") << "/lanternworks/fadetime"
                                       << "i:3"
                                       << "FadeTime 3" << false;
        QTest::newRow("fade time string") << "/lanternworks/fadetime"
                                          << "s: 4.5 "
                                          << "FadeTime 4.5" << false;
        // Words and negative times are refused, and so is a bare message.
        QTest::newRow("fade time word") << "/lanternworks/fadetime"
                                        << "s:slow"
                                        << "" << true;
        QTest::newRow("fade time negative") << "/lanternworks/fadetime"
                                            << "f:-1"
                                            << "" << true;
        QTest::newRow("fade time none") << "/lanternworks/fadetime"
                                        << ""
                                        << "" << true;

        // Cue numbers as the table holds them: a float is written as the value sent.
        QTest::newRow("cue a string") << "/lanternworks/cue/load/a"
                                      << "s:25.5"
                                      << "LoadCue A 25.5" << false;
        // An int or a string gives the cue number as written.
        QTest::newRow("cue b int") << "/lanternworks/cue/load/b"
                                   << "i:7"
                                   << "LoadCue B 7" << false;
        // A float is reported as the value sent: f:25.3 arrives as a binary float close to 25.3,
        // yet the cue is 25.3, not the float's longer expansion.
        QTest::newRow("cue float") << "/lanternworks/cue/load/a"
                                   << "f:25.3"
                                   << "LoadCue A 25.3" << false;
        QTest::newRow("cue whole float") << "/lanternworks/cue/load/a"
                                         << "f:3"
                                         << "LoadCue A 3" << false;
        QTest::newRow("cue double") << "/lanternworks/cue/load/b"
                                    << "d:0.1"
                                    << "LoadCue B 0.1" << false;
        // Blanks around a string cue are trimmed.
        QTest::newRow("cue blanks") << "/lanternworks/cue/load/a"
                                    << "s: 4 "
                                    << "LoadCue A 4" << false;
        // Empty, negative, infinite or control-character cue numbers are refused, as is a
        // 33-character string.
        QTest::newRow("cue empty") << "/lanternworks/cue/load/a"
                                   << "s:"
                                   << "" << true;
        QTest::newRow("cue negative") << "/lanternworks/cue/load/a"
                                      << "i:-1"
                                      << "" << true;
        QTest::newRow("cue infinity") << "/lanternworks/cue/load/a"
                                      << "f:inf"
                                      << "" << true;
        QTest::newRow("cue control") << "/lanternworks/cue/load/a"
                                     << "s:4\n5"
                                     << "" << true;
        QTest::newRow("cue too long") << "/lanternworks/cue/load/a"
                                      << "s:" + QString(33, u'1') << "" << true;
        // Only cue lists a and b exist.
        QTest::newRow("cue c") << "/lanternworks/cue/load/c"
                               << "i:1"
                               << "" << true;

        // A cue's timing: the number as a cue number, the timing a text the console checks.
        QTest::newRow("timing") << "/lanternworks/cue/timing"
                                << "s:5|s:3/5 d0/2 f1 >7"
                                << "CueTiming 5 3/5 d0/2 f1 >7" << false;
        // The cue may be an int or a string; the timing is passed through as text for the console
        // to check.
        QTest::newRow("timing int cue") << "/lanternworks/cue/timing"
                                        << "i:12|s:2"
                                        << "CueTiming 12 2" << false;
        // A numeric timing is refused; the timing has to be a string.
        QTest::newRow("timing as a number") << "/lanternworks/cue/timing"
                                            << "s:5|f:3"
                                            << "" << true;
        // Both the cue and its timing are needed.
        QTest::newRow("timing alone") << "/lanternworks/cue/timing"
                                      << "s:3/5"
                                      << "" << true;
        // A cue number with a blank inside is refused, though blanks around a cue are trimmed.
        QTest::newRow("timing cue with a blank") << "/lanternworks/cue/timing"
                                                 << "s:5 6|s:3"
                                                 << "" << true;
        QTest::newRow("timing control") << "/lanternworks/cue/timing"
                                        << "s:5|s:3\n4"
                                        << "" << true;
        // A control character in the timing, or 201 characters of it, is refused.
        QTest::newRow("timing too long") << "/lanternworks/cue/timing"
                                         << "s:5|s:" + QString(201, u'1') << "" << true;

        QTest::newRow("command") << "/lanternworks/cmd"
                                 << "s:1/5@50"
                                 << "Command 1/5@50" << false;
        // Commands up to 256 characters pass whole; 257 is refused.
        QTest::newRow("command longest")
            << "/lanternworks/cmd"
            << "s:" + QString(256, u'1') << "Command " + QString(256, u'1') << false;
        QTest::newRow("command too long") << "/lanternworks/cmd"
                                          << "s:" + QString(257, u'1') << "" << true;
        // Control characters are refused, whether ESC, line feed or the C1 character U+009B.
        // Command text therefore carries no terminal sequences or extra lines.
        QTest::newRow("command escape") << "/lanternworks/cmd"
                                        << "s:1@50\x1b[2J"
                                        << "" << true;
        QTest::newRow("command line feed") << "/lanternworks/cmd"
                                           << "s:1@50\nG"
                                           << "" << true;
        QTest::newRow("command C1 control")
            << "/lanternworks/cmd" << QStringLiteral("s:1@50\u009b") << "" << true;
        QTest::newRow("command empty") << "/lanternworks/cmd"
                                       << "s:"
                                       << "" << true;
        // A command must be exactly one non-empty string.
        QTest::newRow("command int") << "/lanternworks/cmd"
                                     << "i:5"
                                     << "" << true;
        QTest::newRow("command two") << "/lanternworks/cmd"
                                     << "s:G|s:G"
                                     << "" << true;

        // Addresses must match one the receiver knows exactly: prefix, case and trailing slash all
        // count.
        QTest::newRow("unknown") << "/lanternworks/nope"
                                 << ""
                                 << "" << true;
        QTest::newRow("other prefix") << "/other/go"
                                      << ""
                                      << "" << true;
        QTest::newRow("prefix only") << "/lanternworks"
                                     << ""
                                     << "" << true;
        QTest::newRow("trailing slash") << "/lanternworks/go/"
                                        << ""
                                        << "" << true;
        QTest::newRow("case differs") << "/Lanternworks/Go"
                                      << ""
                                      << "" << true;
        // An empty path is refused and logged, not silently dropped.
        QTest::newRow("empty path") << ""
                                    << ""
                                    << "" << true;
        // OSC pattern characters are not expanded; such an address is refused like any unknown
        // one.
        QTest::newRow("pattern star") << "/lanternworks/chan/*"
                                      << "i:100"
                                      << "" << true;
        QTest::newRow("pattern set") << "/lanternworks/chan/{1,2}"
                                     << "i:100"
                                     << "" << true;
        QTest::newRow("pattern any") << "/lanternworks/g?"
                                     << ""
                                     << "" << true;
    }
    void messagesToActions()
    {
        QFETCH(QString, path);
        QFETCH(QString, args);
        QFETCH(QString, actions);
        QFETCH(bool, logged);
        Rig rig;
        // receive() hands back the actions for the caller to apply.
        const RemoteActions got = rig.control.receive(oscMessage(path, args));
        // describe() puts one action per line; joining them with "; " lets several actions compare
        // as one string.
        QCOMPARE(describe(got).replace(u'\n', QStringLiteral("; ")), actions);
        // A fresh rig logs one line for a refused message and none for an accepted one.
        QCOMPARE(rig.lines.size(), logged ? 1 : 0);
    }

    // The operator can tell from one line what came from where and why it did nothing; what the
    // sender wrote cannot break the line or fill the log.
    void refusalsAreLoggedLegibly()
    {
        Rig rig;
        // This oscMessage call also sets the sender's address and port, which appear in the log
        // line.
        rig.control.receive(oscMessage("/lanternworks/chan/3", "s:50", "10.0.0.9", 53000));
        // The line names the address, the sender and the reason; bad arguments are shown by their
        // type tags, here ",s".
        QCOMPARE(rig.lines, QStringList{"Show control: ignored OSC /lanternworks/chan/3 from 10.0.0.9:53000: "
                                        "arguments ,s do not fit"});
        // Moves the rig's clock on before the next refusal; the later burst, sent without moving
        // it, adds no line.
        rig.clock.advance(1000);
        // A path with an escape sequence and 200 characters: its log line drops the escape and
        // stays under 200 characters.
        rig.control.receive(oscMessage("/lanternworks/\x1b[31m" + QString(200, u'x')));
        QCOMPARE(rig.lines.size(), 2);
        QVERIFY(!rig.lines.last().contains(u'\x1b'));
        QVERIFY(rig.lines.last().size() < 200);
        // A thousand refusals with the clock standing still add no line, so a flood cannot fill
        // the log.
        for (int i = 0; i < 1000; ++i)
            rig.control.receive(oscMessage("/lanternworks/nope"));
        QCOMPARE(rig.lines.size(), 2);
    }

    // The ranges follow the console: a smaller console refuses what a larger one took.
    void rangesFollowTheConsole()
    {
        Rig rig;
        QCOMPARE(rig.control.receive(oscMessage("/lanternworks/chan/12", "i:1")).size(), std::size_t(1));
        QCOMPARE(rig.control.receive(oscMessage("/lanternworks/sub/16", "i:1")).size(), std::size_t(1));
        // Shrinking the console to 6 channels and 4 submasters applies to the very next message.
        rig.control.setChannelCount(6);
        rig.control.setSubmasterCount(4);
        QVERIFY(rig.control.receive(oscMessage("/lanternworks/chan/12", "i:1")).empty());
        QVERIFY(rig.control.receive(oscMessage("/lanternworks/sub/16", "i:1")).empty());
        // Channel 6 is still within the smaller console.
        QCOMPARE(rig.control.receive(oscMessage("/lanternworks/chan/6", "i:1")).size(), std::size_t(1));
    }
};

// QTEST_APPLESS_MAIN creates no application object; each test only calls receive() and reads its
// result.
QTEST_APPLESS_MAIN(TestOscControl)
#include "test_osc_control.moc"
