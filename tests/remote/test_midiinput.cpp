#include "support/MidiRig.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// Notes 60..64 and controllers 100..104 bound to one control of each kind; channel 2 carries the
// live and blind faders of channel 5.
const QString kLearnt =
    QStringLiteral("go=1/note/60;blackout=1/note/61;bumpa2=1/note/62;back=1/note/63;"
                   "b4=2/note/64;flash3=1/cc/100;xfade=1/cc/101;gm=1/cc/102;"
                   "sub2=1/cc/103;cut=1/cc/104;live5=2/cc/1;blind5=2/cc/2;hold=1/note/65");

QString msc(const QString& body)
{
    return QStringLiteral("F07F0102") + body + QStringLiteral("F7");
}

} // namespace

class TestMidiInput : public QObject {
    Q_OBJECT
private slots:
    // Bytes in, actions out; `logged` is a piece of the log line it must write (empty: none).
    void bytesToActions_data()
    {
        QTest::addColumn<QString>("bytes"); // hex, '|' between the chunks the port delivers
        QTest::addColumn<QString>("actions");
        QTest::addColumn<QString>("logged");

        // The default map: CC 1.. on channel 1 are the Scene A faders of channels 1..
        QTest::newRow("CC full") << "B0 01 7F"
                                 << "ChannelLevel A 1 100"
                                 << "";
        QTest::newRow("CC middle") << "B0 03 40"
                                   << "ChannelLevel A 3 50"
                                   << "";
        QTest::newRow("CC zero") << "B0 18 00"
                                 << "ChannelLevel A 24 0"
                                 << "";
        QTest::newRow("running status") << "B0 01 7F 02 40 03 00"
                                        << "ChannelLevel A 1 100\nChannelLevel A 2 50\nChannelLevel A 3 0"
                                        << "";
        QTest::newRow("split anywhere") << "B0|01|7F 02|40"
                                        << "ChannelLevel A 1 100\nChannelLevel A 2 50"
                                        << "";
        QTest::newRow("realtime inside a message") << "B0 F8 01 FE 7F FF"
                                                   << "ChannelLevel A 1 100"
                                                   << "";
        QTest::newRow("CC on another channel") << "B1 03 7F"
                                               << ""
                                               << "Ch 2 CC 3 (not mapped)";
        QTest::newRow("CC beyond the channels") << "B0 19 7F"
                                                << ""
                                                << "Ch 1 CC 25 (not mapped)";
        QTest::newRow("data with no status") << "01 7F 02"
                                             << ""
                                             << "3 MIDI data byte(s) with no status";
        QTest::newRow("system common ends running status") << "B0 01 7F F6 02 40"
                                                           << "ChannelLevel A 1 100"
                                                           << "data byte(s) with no status";
        QTest::newRow("song position swallowed") << "F2 01 02 B0 01 7F"
                                                 << "ChannelLevel A 1 100"
                                                 << "";
        QTest::newRow("message cut by a status") << "B0 01 B0 02 7F"
                                                 << "ChannelLevel A 2 100"
                                                 << "cut short";
        QTest::newRow("end of SysEx with no start") << "F7"
                                                    << ""
                                                    << "end of SysEx with no start";
        QTest::newRow("program change") << "C0 05"
                                        << ""
                                        << "does not use";
        QTest::newRow("pitch bend and pressure") << "E0 00 40 D0 10"
                                                 << ""
                                                 << "does not use";

        // Learnt bindings: notes and controllers on buttons and levels.
        QTest::newRow("Go on press") << "90 3C 7F"
                                     << "Go"
                                     << "";
        QTest::newRow("Go ignores release") << "90 3C 00 80 3C 40"
                                            << ""
                                            << "";
        QTest::newRow("running status notes") << "90 3C 7F 3C 00 3C 01"
                                              << "Go\nGo"
                                              << "";
        QTest::newRow("Blackout toggles") << "90 3D 7F"
                                          << "Blackout -1"
                                          << "";
        QTest::newRow("bump press and release") << "90 3E 64 3E 00 80 3E 00"
                                                << "Bump A 2 1\nBump A 2 0\nBump A 2 0"
                                                << "";
        QTest::newRow("Back") << "90 3F 01"
                              << "Back"
                              << "";
        QTest::newRow("Cut on a controller") << "B0 68 7F 68 00"
                                             << "Cut"
                                             << "";
        QTest::newRow("Hold on a key, its release nothing") << "90 41 7F 80 41 00"
                                                            << "Hold"
                                                            << "";
        QTest::newRow("flash by controller") << "B0 64 7F 64 00 64 40 64 3F"
                                             << "Flash 3 1\nFlash 3 0\nFlash 3 1\nFlash 3 0"
                                             << "";
        QTest::newRow("crossfader") << "B0 65 7F 65 40 65 00"
                                    << "Crossfader 255\nCrossfader 129\nCrossfader 0"
                                    << "";
        QTest::newRow("grand master") << "B0 66 00"
                                      << "GrandMaster 0"
                                      << "";
        QTest::newRow("submaster") << "B0 67 7F 67 01"
                                   << "SubmasterLevel 2 255\nSubmasterLevel 2 2"
                                   << "";
        QTest::newRow("live and blind") << "B1 01 7F 02 00"
                                        << "ChannelLevel Live 5 100\nChannelLevel Blind 5 0"
                                        << "";
        QTest::newRow("fader on a key") << "91 40 7F 81 40 00"
                                        << "ChannelLevel B 4 100\nChannelLevel B 4 0"
                                        << "";

        // MIDI Show Control.
        QTest::newRow("GO") << msc("0101") << "Go"
                            << "";
        QTest::newRow("GO cue") << msc("0101 32352E35") << "LoadCue Blind 25.5\nGo"
                                << "";
        QTest::newRow("GO cue in a list and path")
            << msc("0101 32352E35 00 31 00 32") << "LoadCue Blind 25.5\nGo"
            << "";
        QTest::newRow("GO list only") << msc("0101 00 33") << "Go"
                                      << "";
        QTest::newRow("GO sub-cue dropped") << msc("0101 36372E332E34") << "LoadCue Blind 67.3\nGo"
                                            << "";
        QTest::newRow("GO point cue") << msc("0101 2E35") << "LoadCue Blind .5\nGo"
                                      << "";
        QTest::newRow("GO to all devices") << "F07F7F02 01 01 37 F7"
                                           << "LoadCue Blind 7\nGo"
                                           << "";
        QTest::newRow("GO moving lights format") << "F07F0102 02 01 F7"
                                                 << "Go"
                                                 << "";
        QTest::newRow("GO all-types format") << "F07F0102 7F 01 F7"
                                             << "Go"
                                             << "";
        QTest::newRow("GO across chunks") << "F0 7F 01|02 01 01 33|F7"
                                          << "LoadCue Blind 3\nGo"
                                          << "";
        QTest::newRow("clock inside the SysEx") << "F0 7F 01 02 F8 01 01 FE 33 F7"
                                                << "LoadCue Blind 3\nGo"
                                                << "";
        QTest::newRow("GO cue not a number") << msc("0101 3241") << ""
                                             << "data it cannot read";
        QTest::newRow("GO cue too long") << msc("0101 31313131313131313131313131313131") << ""
                                         << "data it cannot read";
        QTest::newRow("another device") << "F07F0502 01 01 F7"
                                        << ""
                                        << "device 5 (this console is 1)";
        QTest::newRow("sound format") << "F07F0102 10 01 F7"
                                      << ""
                                      << "command format 10";
        QTest::newRow("no command") << "F07F0102 01 F7"
                                    << ""
                                    << "no command";
        QTest::newRow("not MSC") << "F0 43 10 00 F7"
                                 << ""
                                 << "not MIDI Show Control";
        QTest::newRow("machine control") << "F0 7F 01 06 02 F7"
                                         << ""
                                         << "not MIDI Show Control";
        QTest::newRow("SysEx cut short") << "F07F0102 01 01 B0 01 7F"
                                         << "ChannelLevel A 1 100"
                                         << "SysEx cut short";
        QTest::newRow("SysEx cut by another") << "F07F0102 01 F0 7F 01 02 01 01 F7"
                                              << "Go"
                                              << "SysEx cut short";
        QTest::newRow("SysEx too long") << "F0 " + QString("01").repeated(2000) + " F7 " + msc("0101") << "Go"
                                        << "longer than 1024";
        QTest::newRow("STOP") << msc("0102") << "Hold"
                              << "";
        QTest::newRow("STOP cue") << msc("0102 35") << "Hold"
                                  << "";
        QTest::newRow("RESUME") << msc("0103") << "Resume"
                                << "";
        QTest::newRow("TIMED_GO 25 fps") << msc("0104 20 00 02 0C 32") << "FadeTime 2.5\nGo"
                                         << "";
        QTest::newRow("TIMED_GO 30 fps cue")
            << msc("0104 60 00 01 0F 00 37") << "LoadCue Blind 7\nFadeTime 1.5\nGo"
            << "";
        QTest::newRow("TIMED_GO an hour") << msc("0104 21 01 00 00 00") << "FadeTime 3660.0\nGo"
                                          << "";
        QTest::newRow("TIMED_GO status byte") << msc("0104 20 00 02 2C 7F") << "FadeTime 2.5\nGo"
                                              << "";
        QTest::newRow("TIMED_GO 60 seconds") << msc("0104 20 00 3C 00 00") << ""
                                             << "data it cannot read";
        QTest::newRow("TIMED_GO negative") << msc("0104 20 00 02 40 00") << ""
                                           << "data it cannot read";
        QTest::newRow("TIMED_GO frame too high") << msc("0104 20 00 02 19 00") << ""
                                                 << "data it cannot read";
        QTest::newRow("TIMED_GO short time") << msc("0104 20 00 02") << ""
                                             << "data it cannot read";
        QTest::newRow("LOAD") << msc("0105 3132") << "LoadCue Blind 12"
                              << "";
        QTest::newRow("LOAD without cue") << msc("0105") << ""
                                          << "data it cannot read";
        QTest::newRow("SET submaster full") << msc("0106 03 00 7F 7F") << "SubmasterLevel 3 255"
                                            << "";
        QTest::newRow("SET submaster half") << msc("0106 03 00 00 40") << "SubmasterLevel 3 128"
                                            << "";
        QTest::newRow("SET with time") << msc("0106 7F 00 00 00 20 00 02 00 00") << "SubmasterLevel 127 0"
                                       << "";
        QTest::newRow("SET crossfader") << msc("0106 00 01 7F 7F") << "Crossfader 255"
                                        << "";
        QTest::newRow("SET grand master") << msc("0106 7E 03 00 00") << "GrandMaster 0"
                                          << "";
        QTest::newRow("SET channel") << msc("0106 02 04 7F 7F") << "ChannelLevel Live 3 100"
                                     << "";
        QTest::newRow("SET channel beyond") << msc("0106 18 04 7F 7F") << ""
                                            << "control 536";
        QTest::newRow("SET control 0") << msc("0106 00 00 7F 7F") << ""
                                       << "control 0";
        QTest::newRow("SET short") << msc("0106 03 00 7F") << ""
                                   << "without control number";
        QTest::newRow("ALL_OFF") << msc("0108") << "Blackout 1"
                                 << "";
        QTest::newRow("RESTORE") << msc("0109") << "Blackout 0"
                                 << "";
        QTest::newRow("RESET") << msc("010A") << "Reset"
                               << "";
        QTest::newRow("FIRE") << msc("0107 05") << ""
                              << "MSC command 07";
    }
    void bytesToActions()
    {
        QFETCH(QString, bytes);
        QFETCH(QString, actions);
        QFETCH(QString, logged);
        MidiRig rig(24, kLearnt);
        QCOMPARE(rig.receive(bytes), actions);
        if (logged.isEmpty()) {
            QCOMPARE(rig.logLines, QStringList());
        } else {
            QVERIFY2(!rig.logLines.isEmpty(), "nothing logged");
            QVERIFY2(rig.logLines.first().contains(logged), qPrintable(rig.logLines.first()));
        }
    }

    // A console that answers every device id, and one whose own id is not 1.
    void deviceIds()
    {
        MidiRig all(24, {}, 0x7F);
        QCOMPARE(all.receive("F07F0502 01 01 F7"), QStringLiteral("Go"));
        MidiRig five(24, {}, 5);
        QCOMPARE(five.receive("F07F0502 01 01 F7"), QStringLiteral("Go"));
        QCOMPARE(five.receive("F07F0102 01 01 F7"), QString());
    }

    // However the port splits a stream, the same actions come out.
    void anySplitGivesTheSameActions()
    {
        const QByteArray stream = QByteArray::fromHex("B00110F8027F903C7FF07F010201013235F8F7B10140FE81400090"
                                                      "3D7FF07F01020104200002");
        MidiRig whole(24, kLearnt);
        const RemoteActions expected = whole.midi.receive(stream);
        QVERIFY(expected.size() >= 6);
        for (int at = 0; at <= stream.size(); ++at) {
            MidiRig split(24, kLearnt);
            RemoteActions got = split.midi.receive(stream.left(at));
            const RemoteActions rest = split.midi.receive(stream.mid(at));
            got.insert(got.end(), rest.begin(), rest.end());
            QVERIFY2(got == expected, qPrintable(QStringLiteral("split at %1").arg(at)));
        }
    }

    // A flood of junk writes one log line a second, however much arrives; valid messages after it
    // still work, and a SysEx that never ends cannot grow without bound.
    void floodsAreBoundedAndQuiet()
    {
        MidiRig rig;
        QRandomGenerator random(13);
        QByteArray junk(4096, '\0');
        for (int chunk = 0; chunk < 500; ++chunk) {
            for (char& c : junk)
                c = char(random.bounded(256));
            rig.midi.receive(junk);
        }
        QCOMPARE(rig.logLines.size(), 1);
        rig.clock.advance(1000);
        rig.midi.receive(QByteArray::fromHex("C005")); // ignored whatever state the junk left
        QCOMPARE(rig.logLines.size(), 2);
        QVERIFY2(rig.logLines.last().contains("more since the last line"), qPrintable(rig.logLines.last()));

        rig.midi.receive(QByteArray::fromHex("F0") + QByteArray(1 << 20, '\x01'));
        QCOMPARE(rig.receive("F7 B0 01 7F"), QStringLiteral("ChannelLevel A 1 100"));

        QByteArray controllers;
        for (int i = 0; i < 10000; ++i)
            controllers += QByteArray::fromHex("B00A") + char(i % 128);
        const RemoteActions actions = rig.midi.receive(controllers);
        QCOMPARE(actions.size(), std::size_t(10000));
        QCOMPARE(describe(actions.back()), QStringLiteral("ChannelLevel A 10 12")); // 9999 % 128 = 15
    }
};

QTEST_GUILESS_MAIN(TestMidiInput)
#include "test_midiinput.moc"
