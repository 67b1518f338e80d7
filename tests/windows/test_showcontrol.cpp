#include "engine/Console.h"
#include "engine/CueTable.h"
#include "output/OutputDispatch.h"
#include "playback/RunConsole.h"
#include "submasters/SubmasterBank.h"
#include "support/FakePlatform.h"
#include "support/RecordingOutput.h"
#include "windows/ShowControl.h"
#include "windows/ShowControlDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

namespace {

// Eight channels, the run console and submasters, show control over fake ports.
struct Rig {
    Rig()
    {
        console.setNumChannels(8);
        console.resetFaderBank();
        console.resetPatch();
        console.cueTable().resetCueTable();
        console.setOutputRouting(&output);
    }
    int levelA(int channel) const { return console.faderLevel(channel - 1); }
    static OscMessage osc(const QString& path, std::vector<OscArgument> arguments = {})
    {
        return OscMessage{QStringLiteral("/lanternworks") + path, std::move(arguments), QStringLiteral("127.0.0.1"), 9001};
    }
    ShowControlSettings oscOn() const
    {
        ShowControlSettings s;
        s.oscEnabled = true;
        s.oscPort = 9000;
        return s;
    }

    FakePlatform fakes;
    Console console;
    RecordingOutput output;
    RunConsole run{console, fakes.clock, fakes.dialogs};
    SubmasterBank submasters{console, fakes.dialogs};
    ShowControl control{console, run, submasters, fakes.midi, fakes.osc, fakes.dialogs, fakes.settings, fakes.clock};
};

// Runs what the window thread has queued (zero-time timers) until nothing is left.
void settle()
{
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents();
}

} // namespace

class TestShowControl : public QObject {
    Q_OBJECT
private slots:
    void nothingListensUntilItIsTurnedOn()
    {
        Rig rig;
        QVERIFY(rig.control.startFromSettings().isEmpty());
        QVERIFY(rig.fakes.midi.openInputName.isEmpty());
        QVERIFY(rig.fakes.midi.openOutputName.isEmpty());
        QVERIFY(!rig.fakes.osc.running());
        rig.fakes.midi.deliver(QByteArray::fromHex("b0017f"));
        rig.fakes.osc.deliver(Rig::osc(QStringLiteral("/chan/1"), {OscArgument::ofInt(50)}));
        QCOMPARE(rig.levelA(1), 0);
    }

    // What is applied is kept, and the next start opens the same ports.
    void settingsAreKeptAndOpenedAgainAtTheNextStart()
    {
        Rig rig;
        ShowControlSettings s = rig.oscOn();
        s.midiInputPort = s.midiOutputPort = QStringLiteral("Fader Box:0");
        s.midiChannel = 3;
        s.oscAllowNetwork = true;
        s.oscAllowedSenders = QStringLiteral("192.168.1.0/24");
        QVERIFY(rig.control.apply(s).isEmpty());

        Rig again;
        again.fakes.settings = rig.fakes.settings;
        QVERIFY(again.control.startFromSettings().isEmpty());
        QCOMPARE(again.control.settings(), s);
        QCOMPARE(again.fakes.midi.openInputName, QStringLiteral("Fader Box:0"));
        QCOMPARE(again.fakes.osc.port, std::uint16_t(9000));
        QVERIFY(again.fakes.osc.allowNetwork);
        QCOMPARE(again.fakes.osc.allowedSenders, QStringLiteral("192.168.1.0/24"));
    }

    // A port that is not there is said, and the rest still opens.
    void whatCannotBeOpenedIsSaid()
    {
        Rig rig;
        ShowControlSettings s = rig.oscOn();
        s.midiInputPort = QStringLiteral("Unplugged:0");
        const QStringList problems = rig.control.apply(s);
        QCOMPARE(problems.size(), 1);
        QVERIFY(problems[0].contains(QStringLiteral("Unplugged:0")));
        QVERIFY(rig.fakes.osc.running());
    }

    void midiAndOscReachTheConsole()
    {
        Rig rig;
        ShowControlSettings s = rig.oscOn();
        s.midiInputPort = QStringLiteral("Fader Box:0");
        rig.control.apply(s);
        rig.fakes.midi.deliver(QByteArray::fromHex("b0017f")); // CC 1 on channel 1: channel 1 full
        QCOMPARE(rig.levelA(1), 100);
        rig.fakes.osc.deliver(Rig::osc(QStringLiteral("/chan/2"), {OscArgument::ofInt(40)}));
        QCOMPARE(rig.levelA(2), 40);
        rig.fakes.osc.deliver(Rig::osc(QStringLiteral("/cmd"), {OscArgument::ofString(QStringLiteral("3/4@70"))}));
        QCOMPARE(rig.levelA(4), 70);
        QCOMPARE(rig.console.dmxOut[4], 178);
    }

    // A flood is taken a batch at a time: one wake-up runs at most one batch, and the rest follows
    // in later turns of the event loop, in order, none lost.
    void aFloodIsTakenABatchPerWakeUp()
    {
        Rig rig;
        rig.control.apply(rig.oscOn());
        const int n = 1000;
        for (int i = 1; i <= n; ++i)
            rig.fakes.osc.queue(Rig::osc(QStringLiteral("/chan/1"), {OscArgument::ofInt(i % 100)}));
        rig.fakes.osc.wake();
        QCOMPARE(rig.levelA(1), int(ShowControl::kMessagesPerWakeup % 100));
        settle();
        QCOMPARE(rig.levelA(1), n % 100);
        QCOMPARE(rig.fakes.osc.takeDropped(), std::size_t(0));
    }

    // Feedback goes out after a change, to a subscribed tablet and to the fader box, and all of it
    // again after a show loads.
    void feedbackFollowsTheConsole()
    {
        Rig rig;
        ShowControlSettings s = rig.oscOn();
        s.midiInputPort = s.midiOutputPort = QStringLiteral("Fader Box:0");
        rig.control.apply(s);
        rig.fakes.osc.deliver(Rig::osc(QStringLiteral("/feedback"), {OscArgument::ofInt(1)}));
        settle();
        QVERIFY(!rig.fakes.osc.sent.empty());
        QCOMPARE(rig.fakes.osc.sent.front().host, QStringLiteral("127.0.0.1"));
        QCOMPARE(rig.fakes.osc.sent.front().port, std::uint16_t(9001));
        rig.fakes.osc.sent.clear();
        rig.fakes.midi.sent.clear();

        // Feedback follows a change within moments (at most every 20 ms of the console's clock,
        // which stands still here: the next send waits that long in real time).
        rig.console.moveFader(2, 50); // channel 3 to 50 % from the screen
        const auto sentTo = [&](const QString& path) {
            return std::any_of(rig.fakes.osc.sent.begin(), rig.fakes.osc.sent.end(),
                               [&](const OscMessage& m) { return m.path == path; });
        };
        QTRY_VERIFY(sentTo(QStringLiteral("/lanternworks/chan/3")));
        QTRY_VERIFY(std::find(rig.fakes.midi.sent.begin(), rig.fakes.midi.sent.end(), QByteArray::fromHex("b00340")) !=
                    rig.fakes.midi.sent.end());

        rig.fakes.midi.sent.clear();
        rig.control.showLoaded();
        QTRY_VERIFY(rig.fakes.midi.sent.size() >= 8); // every fader of the default map, at least
        // Everything sent and nothing changing: no timer wakes the program for the readers.
        QTRY_VERIFY(!rig.control.feedbackFollowUpPending());
    }

    // A subscriber at rest keeps nothing awake: the feedback that follows the output tick's own
    // mix does not wake the tick again.
    void aSubscriberLetsTheOutputTickSleep()
    {
        Rig rig;
        OutputDispatch dispatch(rig.console);
        rig.console.deviceType = QStringLiteral("none");
        rig.control.apply(rig.oscOn());
        rig.fakes.osc.deliver(Rig::osc(QStringLiteral("/feedback"), {OscArgument::ofInt(1)}));
        settle();
        QVERIFY(!rig.fakes.osc.sent.empty());
        dispatch.startOutputTick();
        for (int tick = 0; tick < 10 && !dispatch.outputTickAsleep(); ++tick) {
            rig.fakes.clock.advance(OutputDispatch::kTickMs);
            dispatch.onTickTimer();
            QTest::qWait(5); // the feedback after the tick's mix
        }
        QVERIFY(dispatch.outputTickAsleep());
        QVERIFY(!rig.control.feedbackFollowUpPending());
    }

    // A flood larger than one call's budget (every channel of a large console to a new
    // subscriber) goes out over later calls, and then the follow-up stops.
    void aFloodOfFeedbackGoesOutOverLaterCallsThenStops()
    {
        Rig rig;
        rig.console.setNumChannels(512);
        rig.control.apply(rig.oscOn());
        rig.fakes.osc.deliver(Rig::osc(QStringLiteral("/feedback"), {OscArgument::ofInt(1)}));
        QTRY_VERIFY(rig.control.feedbackFollowUpPending());
        const auto channelsSent = [&] {
            return std::count_if(rig.fakes.osc.sent.begin(), rig.fakes.osc.sent.end(), [](const OscMessage& m) {
                return m.path.startsWith(QStringLiteral("/lanternworks/chan/"));
            });
        };
        QTRY_COMPARE(channelsSent(), 512);
        QTRY_VERIFY(!rig.control.feedbackFollowUpPending());
    }

    // Settings > MIDI and Settings > Remote Control each show their part of the settings, and
    // OK keeps what the form holds without touching the other part.
    void theDialogsApplyTheirOwnPartOfTheForm()
    {
        Rig rig;
        {
            ShowControlDialog midi(rig.control, rig.fakes.dialogs, nullptr, nullptr, ShowControlDialog::Sections::Midi);
            midi.show();
            QVERIFY(!midi.findChild<QCheckBox*>(QStringLiteral("chkOsc")));
            auto* input = midi.findChild<QComboBox*>(QStringLiteral("cboMidiInput"));
            QVERIFY(input);
            QCOMPARE(input->currentText(), QStringLiteral("(none)"));
            input->setCurrentIndex(input->findText(QStringLiteral("Fader Box:0")));
            midi.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
            QCOMPARE(midi.result(), int(QDialog::Accepted));
        }
        ShowControlDialog remote(rig.control, rig.fakes.dialogs, nullptr, nullptr, ShowControlDialog::Sections::Remote);
        remote.show();
        QCOMPARE(remote.objectName(), QStringLiteral("frmRemoteControl"));
        QVERIFY(!remote.findChild<QComboBox*>(QStringLiteral("cboMidiInput")));
        remote.findChild<QCheckBox*>(QStringLiteral("chkOsc"))->setChecked(true);
        remote.findChild<QSpinBox*>(QStringLiteral("spnOscPort"))->setValue(9100);
        auto* senders = remote.findChild<QLineEdit*>(QStringLiteral("txtOscSenders"));
        QVERIFY(!senders->isEnabled()); // only with other computers allowed
        remote.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        QCOMPARE(remote.result(), int(QDialog::Accepted));
        const ShowControlSettings kept = ShowControlSettings::read(rig.fakes.settings);
        QCOMPARE(kept.midiInputPort, QStringLiteral("Fader Box:0"));
        QCOMPARE(rig.fakes.midi.openInputName, QStringLiteral("Fader Box:0"));
        QVERIFY(kept.oscEnabled);
        QCOMPARE(kept.oscPort, 9100);
        QCOMPARE(rig.fakes.osc.port, std::uint16_t(9100));
    }

    void aRefusedPortKeepsTheDialogOpenAndSaysWhy()
    {
        Rig rig;
        rig.fakes.osc.refusal = QStringLiteral("The OSC port 9100 is in use.");
        ShowControlDialog dialog(rig.control, rig.fakes.dialogs);
        dialog.show();
        dialog.findChild<QCheckBox*>(QStringLiteral("chkOsc"))->setChecked(true);
        dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        QVERIFY(dialog.isVisible());
        QCOMPARE(rig.fakes.dialogs.messages, QStringList{QStringLiteral("The OSC port 9100 is in use.")});
    }

    // Learn: arm a row, move a fader on the box, and the row shows it; what was learnt is kept.
    void learnBindsTheNextControlMoved()
    {
        Rig rig;
        ShowControlDialog dialog(rig.control, rig.fakes.dialogs);
        dialog.show();
        auto* table = dialog.findChild<QTableWidget*>(QStringLiteral("tblMidiLearn"));
        QVERIFY(table && table->rowCount() > 0);
        int goRow = -1;
        for (int r = 0; r < table->rowCount(); ++r)
            if (table->item(r, 0)->text() == QStringLiteral("Go"))
                goRow = r;
        QVERIFY(goRow >= 0);
        table->selectRow(goRow);
        // Learning opens the input the form names.
        auto* input = dialog.findChild<QComboBox*>(QStringLiteral("cboMidiInput"));
        input->setCurrentIndex(input->findText(QStringLiteral("Fader Box:0")));
        dialog.findChild<QPushButton*>(QStringLiteral("cmdLearn"))->click();
        QCOMPARE(rig.fakes.midi.openInputName, QStringLiteral("Fader Box:0"));
        rig.fakes.midi.deliver(QByteArray::fromHex("903064")); // Note On C3 (48), channel 1
        QCOMPARE(table->item(goRow, 1)->text(), QStringLiteral("Ch 1 Note C3 (48)"));
        QVERIFY(!rig.run.fadeRunning()); // learning is not playing
        QVERIFY(!ShowControlSettings::read(rig.fakes.settings).midiMap.isEmpty());

        rig.fakes.midi.deliver(QByteArray::fromHex("803000903064"));
        QVERIFY(rig.run.fadeRunning());
    }
};

QTEST_MAIN(TestShowControl)
#include "test_showcontrol.moc"
