#pragma once

#include "remote/RemoteState.h"

#include <QByteArray>
#include <cstdint>
#include <vector>

class Clock;
class MidiMap;

// Feedback to motorised faders and lit keys: the value of every bound control that has one (levels,
// the blackout state, Go lit while a fade runs), sent when it differs from what the device was
// last told. A control the operator is moving by MIDI is left alone for a moment, so that the
// console's echo of a value a little behind the fader cannot pull the motor against the hand.
class MidiFeedback {
public:
    static constexpr int kHoldMs = 300;

    explicit MidiFeedback(const Clock& clock);

    // The map's rows changed: nothing is known to be on the devices any more.
    void mapChanged(int rowCount);
    void resendAll();
    // The operator moved the control of `row` by MIDI to `value` (in the control's own range):
    // the device shows that already; hold feedback to it for kHoldMs.
    void moved(int row, int value);

    std::vector<QByteArray> messages(const MidiMap& map, const RemoteState& state);
    // A control is still held: a later call may have its value to send.
    bool holding() const;

private:
    struct Row {
        int sent = -1; // value last sent or set from the device, in the control's range; -1 none
        std::int64_t heldUntilMs = 0;
        bool held = false;
    };

    const Clock& clock_;
    std::vector<Row> rows_;
};
