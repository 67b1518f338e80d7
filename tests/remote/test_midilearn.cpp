/*
 * Drives the MIDI learn map through a MidiRig fixture. Each test builds a rig for a channel count,
 * and optionally stored map text, then feeds it hex byte strings through receive() and reads back
 * the action produced or a row's binding text through bindingOf(). Arming a row makes the next
 * suitable note or controller message bind to it instead of acting, and learnt bindings displace
 * defaults and each other. mapText() writes the map out, and a new rig given that text must
 * rebuild the same map. Unreadable stored text must be skipped and logged without stopping the
 * load.
 */
#include "support/MidiRig.h"

#include <QSignalSpy>
#include <QTest>

class TestMidiLearn : public QObject {
    Q_OBJECT
private slots:
    void rowsShowTheDefaultMap()
    {
        MidiRig rig(24);
        const auto rows = rig.midi.learnRows();
        // Row count for 24 channels: 7 fixed controls, 6 rows per channel and 2 per submaster for
        // the 16 submasters, so 7 + 144 + 32 = 183.
        QCOMPARE(rows.size(), std::size_t(7 + 6 * 24 + 2 * 16));
        QCOMPARE(rows.front().control, QStringLiteral("Go"));
        QCOMPARE(rig.bindingOf("Go"), QString());
        // The default map binds only Scene A faders, channel n to controller first + n − 1 on the
        // configured MIDI channel; Go, Scene B and submaster flashes start unbound, and a name
        // with no row reads as "<no row>".
        QCOMPARE(rig.bindingOf("Scene A channel 1"), QStringLiteral("Ch 1 CC 1"));
        QCOMPARE(rig.bindingOf("Scene A channel 24"), QStringLiteral("Ch 1 CC 24"));
        QCOMPARE(rig.bindingOf("Scene B channel 1"), QString());
        QCOMPARE(rig.bindingOf("Submaster 16 flash"), QString());
        QCOMPARE(rig.bindingOf("Submaster 17"), QStringLiteral("<no row>"));

        // The default map stops at controller 127.
        rig.settings.midiChannel = 16;
        // With first controller 120, channel n gets controller 119 + n: channel 8 reaches 127, and
        // channel 9 would need 128, so it stays unbound rather than wrapping round.
        rig.settings.midiFirstController = 120;
        // Reapplies the default map from the changed settings and channel count.
        rig.midi.configure(rig.settings, 24);
        QCOMPARE(rig.bindingOf("Scene A channel 8"), QStringLiteral("Ch 16 CC 127"));
        QCOMPARE(rig.bindingOf("Scene A channel 9"), QString());
        // 0xBF is a controller on channel 16, and value 127 is full, reported as level 100; only
        // this controller-127 message yields an action.
        QCOMPARE(rig.receive("BF 7F 7F 00 7F"), QStringLiteral("ChannelLevel A 8 100"));

        // Raising the submaster count adds rows, so Submaster 20 now has a row; its binding is
        // empty because submasters get no default.
        rig.midi.setSubmasterCount(20);
        QCOMPARE(rig.bindingOf("Submaster 20"), QString());
    }

    // What an armed control takes, and how the map shows it (octaves numbered so that 48 is C3).
    void learnTakesTheFirstNoteOrController_data()
    {
        // bytes holds hex bytes, with "|" splitting them into separately received chunks; binding
        // is the text the map then shows for Go.
        QTest::addColumn<QString>("bytes");
        QTest::addColumn<QString>("binding");
        // Notes are named 12 to an octave from C-1 at 0: 0x30 = 48 = 4 × 12 is C3, and 0x3C = 60
        // is C4.
        QTest::newRow("note") << "90 30 40"
                              << "Ch 1 Note C3 (48)";
        QTest::newRow("middle C") << "90 3C 01"
                                  << "Ch 1 Note C4 (60)";
        QTest::newRow("lowest note") << "90 00 7F"
                                     << "Ch 1 Note C-1 (0)";
        // The status byte's low nibble is the channel minus one, so 0x9F is channel 16; 0x7F = 127
        // = 10 × 12 + 7 gives G in octave 9.
        QTest::newRow("highest note, channel 16") << "9F 7F 7F"
                                                  << "Ch 16 Note G9 (127)";
        // 0x92 is channel 3; 0x3D = 61 = 5 × 12 + 1 is C# in octave 4.
        QTest::newRow("sharp") << "92 3D 7F"
                               << "Ch 3 Note C#4 (61)";
        // A controller is taken whatever its value, even 0.
        QTest::newRow("controller") << "B0 07 00"
                                    << "Ch 1 CC 7";
        // Messages that are not a press are passed over and leave the control armed. These are a
        // note-off (0x80), a note-on with velocity 0, clock (0xF8) and program change (0xC0), and
        // the next note or controller is learnt.
        QTest::newRow("not a release") << "80 30 00 90 31 7F"
                                       << "Ch 1 Note C#3 (49)";
        QTest::newRow("not a velocity 0 note on") << "90 30 00 B0 07 10"
                                                  << "Ch 1 CC 7";
        QTest::newRow("not a clock or program change") << "F8 C0 01 B0 07 10"
                                                       << "Ch 1 CC 7";
        // The parser keeps a partial message between chunks, so one controller message split over
        // three receive() calls still learns.
        QTest::newRow("split across chunks") << "B0|07|10"
                                             << "Ch 1 CC 7";
    }
    void learnTakesTheFirstNoteOrController()
    {
        QFETCH(QString, bytes);
        QFETCH(QString, binding);
        MidiRig rig;
        // learnt carries the learnt row as its first argument.
        QSignalSpy learnt(&rig.midi, &MidiControl::learnt);
        const int go = rig.rowOf("Go");
        rig.midi.arm(go);
        QCOMPARE(rig.midi.armedRow(), go);
        QCOMPARE(rig.receive(bytes), QString()); // the learnt message itself does nothing
        // Learning disarms, so a following message acts normally.
        QCOMPARE(rig.midi.armedRow(), -1);
        // Exactly one learnt signal, even where skipped messages came first.
        QCOMPARE(learnt.size(), 1);
        QCOMPARE(learnt.first().first().toInt(), go);
        QCOMPARE(rig.bindingOf("Go"), binding);
    }

    void learntBindingsTakeOverAndGiveBack()
    {
        MidiRig rig(24);
        // A controller of the default map, learnt for the grand master, leaves Scene A channel 3.
        rig.midi.arm(rig.rowOf("Grand master"));
        // Learning controller 3 takes it from Scene A channel 3, its default owner; the learnt
        // binding wins and the fader loses it.
        rig.receive("B0 03 7F");
        QCOMPARE(rig.bindingOf("Grand master"), QStringLiteral("Ch 1 CC 3"));
        QCOMPARE(rig.bindingOf("Scene A channel 3"), QString());
        // The controller's value now drives the grand master; 0 gives 0.
        QCOMPARE(rig.receive("B0 03 00"), QStringLiteral("GrandMaster 0"));

        // One control armed at a time.
        rig.midi.arm(rig.rowOf("Scene A channel 3"));
        // Arming Go replaces the earlier arm, so only one row waits at a time.
        rig.midi.arm(rig.rowOf("Go"));
        QCOMPARE(rig.midi.armedRow(), rig.rowOf("Go"));
        rig.receive("90 3C 7F");
        // The note went to Go alone; the row armed first got nothing.
        QCOMPARE(rig.bindingOf("Scene A channel 3"), QString());
        QCOMPARE(rig.receive("90 3C 7F"), QStringLiteral("Go"));

        // A binding learnt for another control leaves the first.
        rig.midi.arm(rig.rowOf("Cut"));
        // The same note learnt for Cut is removed from Go.
        rig.receive("90 3C 7F");
        QCOMPARE(rig.bindingOf("Go"), QString());
        QCOMPARE(rig.receive("90 3C 7F"), QStringLiteral("Cut"));

        // Clearing the grand master frees controller 3 for its fader again; clearing that fader
        // leaves the controller unmapped.
        rig.midi.clearBinding(rig.rowOf("Grand master"));
        QCOMPARE(rig.bindingOf("Grand master"), QString());
        // Clearing the learnt binding lets the default map claim controller 3 for the fader again.
        QCOMPARE(rig.receive("B0 03 7F"), QStringLiteral("ChannelLevel A 3 100"));
        // Clearing a default binding is kept as an explicit absence, so controller 3 now drives
        // nothing.
        rig.midi.clearBinding(rig.rowOf("Scene A channel 3"));
        QCOMPARE(rig.bindingOf("Scene A channel 3"), QString());
        QCOMPARE(rig.receive("B0 03 7F"), QString());

        // Show control goes on while a control waits to be learnt; bad rows arm nothing.
        rig.midi.arm(rig.rowOf("Back"));
        // A show-control system-exclusive message still acts as Go. It is neither learnt nor does
        // it disarm the waiting Back row.
        QCOMPARE(rig.receive("F07F0102 01 01 F7"), QStringLiteral("Go"));
        QCOMPARE(rig.midi.armedRow(), rig.rowOf("Back"));
        // An out-of-range row is not armed, and it also disarms whatever was armed before.
        rig.midi.arm(100000);
        QCOMPARE(rig.midi.armedRow(), -1);
        rig.midi.arm(rig.rowOf("Back"));
        rig.midi.disarm();
        QCOMPARE(rig.midi.armedRow(), -1);
    }

    void mapTextRoundTrips()
    {
        MidiRig rig(24);
        // Arms the named row and feeds the message that binds it.
        const auto learn = [&rig](const char* control, const char* bytes) {
            rig.midi.arm(rig.rowOf(control));
            rig.receive(bytes);
        };
        learn("Go", "90 3C 7F");
        // 0xB3 is channel 4; controller 0x10 = 16.
        learn("Submaster 2", "B3 10 00");
        learn("Scene A channel 2", "B0 50 00");
        // Controller 1 is Scene A channel 1's default, so that row loses it without being
        // explicitly cleared.
        learn("Live channel 24", "B0 01 00"); // takes Scene A channel 1's controller
        // An explicit clear of a default binding, which the written text must also carry.
        rig.midi.clearBinding(rig.rowOf("Scene A channel 4"));
        const QString text = rig.midi.mapText();

        // Rebuilding from the text must log nothing, write identical text back and show the same
        // binding on every row.
        MidiRig again(24, text);
        QCOMPARE(again.logLines, QStringList());
        QCOMPARE(again.midi.mapText(), text);
        const auto before = rig.midi.learnRows();
        const auto after = again.midi.learnRows();
        QCOMPARE(after.size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i)
            QCOMPARE(after[i].binding, before[i].binding);

        // What was not learnt follows the default map's settings; what was learnt stays.
        again.settings.midiFirstController = 20;
        // With first controller 20, Scene A channel 1 moves to CC 20 even though it lost CC 1 to
        // Live channel 24, so a takeover is not stored as a clear. The learnt CC 80 and the
        // explicit clear of channel 4 survive the reconfigure.
        again.midi.configure(again.settings, 24);
        QCOMPARE(again.bindingOf("Scene A channel 1"), QStringLiteral("Ch 1 CC 20"));
        QCOMPARE(again.bindingOf("Scene A channel 2"), QStringLiteral("Ch 1 CC 80"));
        QCOMPARE(again.bindingOf("Scene A channel 4"), QString());
        QCOMPARE(again.bindingOf("Live channel 24"), QStringLiteral("Ch 1 CC 1"));

        // A binding of a channel the console has not got now is kept for when it returns.
        MidiRig fewer(24, QStringLiteral("a30=1/cc/90"));
        QCOMPARE(fewer.midi.mapText(), QStringLiteral("a30=1/cc/90"));
        QCOMPARE(fewer.receive("B0 5A 7F"), QString());
        // A 40-channel rig given the same text gives channel 30 its controller.
        MidiRig more(40, fewer.midi.mapText());
        QCOMPARE(more.receive("B0 5A 7F"), QStringLiteral("ChannelLevel A 30 100"));
    }

    // A stored map is read as far as it can be; what cannot be read is skipped and logged.
    void storedMapSurvivesGarbage_data()
    {
        // control and binding name one row and what it must show after loading; logged says
        // whether loading wrote any log line.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("binding");
        QTest::addColumn<bool>("logged");
        // Empty text leaves the default map and raises no complaint.
        QTest::newRow("empty") << ""
                               << "Go"
                               << "" << false;
        // Blanks around entries are trimmed and empty entries skipped, and key and kind match
        // regardless of case.
        QTest::newRow("blanks and empty entries") << " ; go = 1/NOTE/60 ;; "
                                                  << "Go"
                                                  << "Ch 1 Note C4 (60)" << false;
        // A bad entry is skipped on its own; later entries still load.
        QTest::newRow("unknown control") << "xyz=1/cc/5;go=1/cc/5"
                                         << "Go"
                                         << "Ch 1 CC 5" << true;
        // MIDI channels outside 1..16 and controller 128 are refused, leaving the control with its
        // default, which for Go is none.
        QTest::newRow("channel 0") << "go=0/cc/5"
                                   << "Go"
                                   << "" << true;
        QTest::newRow("channel 17") << "go=17/cc/5"
                                    << "Go"
                                    << "" << true;
        QTest::newRow("controller 128") << "go=1/cc/128"
                                        << "Go"
                                        << "" << true;
        QTest::newRow("unknown kind") << "go=1/pc/5"
                                      << "Go"
                                      << "" << true;
        // Signs are refused even where the number would be in range.
        QTest::newRow("signed numbers") << "go=+1/cc/5;back=1/cc/-5"
                                        << "Go"
                                        << "" << true;
        // An entry needs both "=" and a value.
        QTest::newRow("no value") << "go;go="
                                  << "Go"
                                  << "" << true;
        QTest::newRow("extra parts") << "go=1/cc/5/6"
                                     << "Go"
                                     << "" << true;
        // Channel indexes 0 and 513 and leading zeros are refused, so Scene A channel 1 keeps its
        // default CC 1.
        QTest::newRow("channel index 0") << "a0=1/cc/90"
                                         << "Scene A channel 1"
                                         << "Ch 1 CC 1" << true;
        QTest::newRow("channel index 513") << "a513=1/cc/90"
                                           << "Scene A channel 1"
                                           << "Ch 1 CC 1" << true;
        QTest::newRow("leading zero") << "a01=1/cc/90"
                                      << "Scene A channel 1"
                                      << "Ch 1 CC 1" << true;
        // A refused submaster index does not stop the valid entry after it.
        QTest::newRow("submaster 257") << "sub257=1/cc/90;sub2=1/cc/91"
                                       << "Submaster 2"
                                       << "Ch 1 CC 91" << true;
        // Two controls claiming one message is not an error: the later entry takes it, and Go ends
        // up empty.
        QTest::newRow("one binding twice: the last has it") << "go=1/cc/5;back=1/cc/5"
                                                            << "Go"
                                                            << "" << false;
        QTest::newRow("one control twice: the last counts") << "go=1/cc/5;go=1/cc/6"
                                                            << "Go"
                                                            << "Ch 1 CC 6" << false;
        // none replaces a default binding with an explicit absence.
        QTest::newRow("none clears the default") << "a1=none"
                                                 << "Scene A channel 1"
                                                 << "" << false;
        // Stray bytes and zero-width text are refused, and the default map stays intact.
        QTest::newRow("binary junk") << QString::fromUtf8("\x01\xC3\xBF=;;==//;\xE2\x80\x8B")
                                     << "Scene A channel 2"
                                     << "Ch 1 CC 2" << true;
        // 20000 entries followed by go: Go stays unbound and a line is logged, so the final entry
        // is not applied.
        QTest::newRow("far too many entries") << QString("back=1/cc/5;").repeated(20000) + "go=1/cc/6"
                                              << "Go"
                                              << "" << true;
    }
    void storedMapSurvivesGarbage()
    {
        QFETCH(QString, text);
        QFETCH(QString, control);
        QFETCH(QString, binding);
        QFETCH(bool, logged);
        MidiRig rig(24, text);
        QCOMPARE(rig.bindingOf(control), binding);
        // Whether anything was logged must match the row's expectation.
        QCOMPARE(!rig.logLines.isEmpty(), logged);
        // What is written back reads the same again.
        MidiRig again(24, rig.midi.mapText());
        QCOMPARE(again.bindingOf(control), binding);
        QCOMPARE(again.logLines, QStringList());
    }
};

// QTEST_GUILESS_MAIN creates a non-GUI QCoreApplication before running the slots.
QTEST_GUILESS_MAIN(TestMidiLearn)
#include "test_midilearn.moc"
