#pragma once

#include "remote/MidiBinding.h"
#include "remote/MidiMessage.h"

#include <optional>

// Learn mode: one control armed at a time waits for the operator to move a fader or press a key.
// A Note On or a Control Change is taken; a key's release, SysEx and everything else are not (so
// that the release of the key pressed to arm nothing, or a clock, cannot be learnt by mistake).
class MidiLearn {
public:
    void arm(int row) { armed_ = row; }
    void disarm() { armed_ = -1; }
    int armedRow() const { return armed_; }

    // The binding the message teaches, when a control is armed and the message can be learnt.
    std::optional<MidiBinding> capture(const MidiMessage& message) const;

private:
    int armed_ = -1;
};
