#pragma once

#include "command/CommandLine.h"
#include "remote/IgnoredMessageLog.h"
#include "remote/MidiControl.h"
#include "remote/OscControl.h"
#include "remote/ShowControlSettings.h"
#include "windows/RemoteActionRunner.h"
#include "windows/RemoteCommandTarget.h"
#include "windows/RemoteStateReader.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <limits>

class Clock;
class Console;
class DialogService;
class SettingsStore;
class MidiPorts;
class OscServer;
class RunConsole;
class SubmasterBank;

// Show control from outside, put together: MIDI and OSC messages taken from their ports in bounded
// batches, turned into console actions and run on the window thread; the console's state sent back
// to fader boxes and tablets when it changes. Nothing listens until the settings turn it on.
class ShowControl : public QObject {
    Q_OBJECT
public:
    // Messages taken per wake-up of the window thread: a flood is worked through a batch at a time,
    // with the output tick and the windows served in between.
    static constexpr std::size_t kMessagesPerWakeup = 64;
    static constexpr int kFeedbackIntervalMs = 100;
    // Feedback after a change goes out at once, but at most this often: a flood of messages, each
    // with its own mix, does not also read and send the whole state each time, and a fade (whose
    // crossfader and time left change some 23 times a second) is sent 20 times a second, as the
    // web remote's updates are: smooth on a tablet's faders and motorised ones.
    static constexpr int kFeedbackMinGapMs = 50;

    ShowControl(Console& console, RunConsole& run, SubmasterBank& submasters, MidiPorts& midiPorts,
                OscServer& oscServer, DialogService& dialogs, SettingsStore& store, const Clock& clock,
                QObject* parent = nullptr);
    ~ShowControl() override;

    // Opens the ports the stored settings name, at start-up. Returns what could not be done.
    QStringList startFromSettings();
    // Keeps the settings in the store and opens, reopens or closes the ports they name. Returns what
    // could not be done, one message each (empty when all went well); what could be done is done.
    QStringList apply(const ShowControlSettings& settings);
    const ShowControlSettings& settings() const { return settings_; }
    // The settings as they stand, with what MIDI learn mode has learnt.
    ShowControlSettings currentSettings() const;

    MidiControl& midi() { return midi_; }
    // Removes what row `row` of MIDI learn was bound to, and keeps that.
    void clearBinding(int row);
    MidiPorts& midiPorts() { return midiPorts_; }

    // After a show has loaded: everything is sent again to fader boxes and tablets.
    void showLoaded();
    // Feedback waits to go out on a later call (held MIDI controls, the rest of a flood): the
    // only time show control wakes the program without a change or a message.
    bool feedbackFollowUpPending() const { return feedbackTimer_.isActive(); }
    // Commands name submasters as typed ones do: by the submaster window's page while it is shown.
    void setSubmasterWindowShown(std::function<bool()> shown) { commandTarget_.setSubmasterWindowShown(std::move(shown)); }
    // Stops listening (the console is ending).
    void stop();

signals:
    // A MIDI control was learnt for the armed row.
    void learnt();

private:
    QStringList open(const ShowControlSettings& settings);
    void takeMidi();
    void takeOsc();
    void queueFeedback();
    void sendFeedback();
    bool feedbackReaders() const;
    bool oscFeedbackReaders() const;
    void updateFeedbackTimer();
    void noteDropped(std::size_t dropped);
    void keepLearntMap();
    void followSubmasterCount();


    Console& console_;
    const Clock& clock_;
    MidiPorts& midiPorts_;
    OscServer& oscServer_;
    SettingsStore& store_;
    ShowControlSettings settings_;
    IgnoredMessageLog log_;
    RemoteCommandTarget commandTarget_;
    CommandLine commands_;
    RemoteActionRunner runner_;
    RemoteStateReader reader_;
    MidiControl midi_;
    OscControl osc_;
    QTimer feedbackTimer_; // a follow-up for what could not go out yet
    QTimer feedbackSoon_;  // the feedback after a change
    bool feedbackQueued_ = false;
    std::int64_t lastFeedbackMs_ = std::numeric_limits<std::int64_t>::min() / 2;
};
