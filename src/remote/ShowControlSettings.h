#pragma once

#include <QString>

class SettingsStore;

// The operator's show-control choices, kept in the settings store. Nothing listens until it is
// turned on: no MIDI port is opened while `midiInputPort` is empty, no OSC socket while `oscEnabled`
// is false.
struct ShowControlSettings {
    static constexpr int kDefaultOscPort = 7770;

    QString midiInputPort;     // "MidiInputPort": port name as the MIDI system lists it; empty: off
    QString midiOutputPort;    // "MidiOutputPort": feedback to motorised faders and lit keys; empty: none
    int midiChannel = 1;       // "MidiChannel": 1..16, the channel of the default map
    int midiFirstController = 1; // "MidiFirstController": 0..127, the CC of channel 1 in the default map
    QString midiMap;           // "MidiMap": what was learnt, in the MIDI map's own text form
    int mscDeviceId = 0;       // "MscDeviceId": 0..127; 127 answers all (messages to 7F always count)
    bool oscEnabled = false;   // "OscEnabled"
    int oscPort = kDefaultOscPort; // "OscPort": 1024..65535
    bool oscAllowNetwork = false;  // "OscAllowNetwork": false listens on localhost only
    QString oscAllowedSenders;     // "OscAllowedSenders": addresses or subnets, comma separated

    bool operator==(const ShowControlSettings&) const = default;

    // A stored value out of its range reads as its default.
    static ShowControlSettings read(const SettingsStore& store);
    void write(SettingsStore& store) const;
};
