#pragma once

#include <QByteArray>

// One complete MIDI message as the stream parser assembles it: a channel message with its data
// bytes, or a whole SysEx (F0 .. F7). Timing, active sensing and the other system messages the
// console has no use for never become one.
struct MidiMessage {
    enum class Type {
        NoteOff,
        NoteOn,
        PolyPressure,
        ControlChange,
        ProgramChange,
        ChannelPressure,
        PitchBend,
        SysEx
    };

    Type type = Type::NoteOff;
    int channel = 0; // 0..15 (shown to the operator as 1..16)
    int data1 = 0;   // note or controller number
    int data2 = 0;   // velocity or controller value; 0 for one-byte messages
    QByteArray sysex;

    bool operator==(const MidiMessage&) const = default;

    // A Note On with velocity 0 is how most keyboards send a Note Off.
    bool isNoteOn() const { return type == Type::NoteOn && data2 > 0; }
    bool isNoteOff() const { return type == Type::NoteOff || (type == Type::NoteOn && data2 == 0); }
};
