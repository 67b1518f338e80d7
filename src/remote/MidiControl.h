#pragma once

#include "remote/MidiFeedback.h"
#include "remote/MidiLearn.h"
#include "remote/MidiMap.h"
#include "remote/MidiStreamParser.h"
#include "remote/MscDecoder.h"
#include "remote/RemoteAction.h"
#include "remote/RemoteState.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <vector>

class Clock;
class IgnoredMessageLog;
struct ShowControlSettings;

// The whole MIDI side of show control, without a port: raw bytes in, console actions out (fader
// box, keys, MIDI Show Control), learn mode for the dialog, and feedback bytes for motorised
// faders and lit keys. Window thread only.
class MidiControl : public QObject {
    Q_OBJECT
public:
    MidiControl(const Clock& clock, IgnoredMessageLog& log, QObject* parent = nullptr);

    // The default map (MIDI channel, first controller), the learnt map (settings.midiMap, which
    // replaces what was learnt before: keep mapText() in the settings first) and the MSC device
    // id. channelCount: the console's channels; the default map covers CC first..first+n-1 as
    // far as 127 goes.
    void configure(const ShowControlSettings& settings, int channelCount);
    // Submasters in use (16 to begin with): the learn list offers a level and a flash for each.
    void setSubmasterCount(int submasters);
    // Forgets a half-received message, for a port that was closed or changed.
    void resetStream();

    // Bytes as they came from the port, split anywhere -> the actions they ask for. While a
    // control is armed, the first Note On or Control Change is learnt for it instead (no action),
    // the control is disarmed and learnt() is emitted.
    RemoteActions receive(const QByteArray& bytes);

    // Messages for the MIDI output now: each bound control whose value differs from what was
    // last sent, except one the operator moved by MIDI less than ~300 ms ago (sent on a later
    // call once that has passed). After resendAll() the next call sends every bound control.
    std::vector<QByteArray> feedback(const RemoteState& state);
    // Some control's feedback is held back and goes out on a later call.
    bool feedbackHeld() const { return feedback_.holding(); }
    void resendAll(); // on connect and after a show loads

    // What was learnt, for ShowControlSettings::midiMap.
    QString mapText() const;

    // Learn mode, for the dialog: each control that can be learnt with what it is bound to
    // ("Ch 1 CC 7", "Ch 1 Note C3 (48)", or empty).
    struct LearnRow {
        QString control;
        QString binding;
    };
    std::vector<LearnRow> learnRows() const;
    void arm(int row); // only one armed at a time; arming another disarms the first
    void disarm();
    int armedRow() const { return learn_.armedRow(); }
    void clearBinding(int row);

signals:
    // A control was learnt (and disarmed): its row, and possibly the row that lost the binding,
    // show something new.
    void learnt(int row);

private:
    void channelMessage(const MidiMessage& message, RemoteActions& actions);
    bool learnFrom(const MidiMessage& message);
    void mapChanged();

    IgnoredMessageLog& log_;
    MidiStreamParser parser_;
    MidiMap map_;
    MidiLearn learn_;
    MscDecoder msc_;
    MidiFeedback feedback_;
    int channels_ = 0;
    int submasters_ = 16;
    std::vector<MidiMessage> messages_; // reused between calls
};
