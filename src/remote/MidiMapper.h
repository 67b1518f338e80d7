#pragma once

#include "remote/MidiMessage.h"
#include "remote/MidiTarget.h"
#include "remote/RemoteAction.h"

// What a Note or Control Change bound to a control asks of the console.
//
// Levels: a controller value or a Note On's velocity, 0..127, scaled to the control's range with
// 127 full; a Note Off sets 0. Buttons: a Note On presses and a Note Off releases; a controller
// presses at 64 and above and releases below (so both a key that sends 127/0 and one that sends
// only 127 work). Go, Back, Cut and Blackout (a toggle) act on the press.
namespace midi_mapper {

RemoteActions actionsFor(const MidiTarget& target, const MidiMessage& message);

} // namespace midi_mapper
