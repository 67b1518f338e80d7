// The MIDI side of show control: whatever bytes a port delivers, split however, with a learnt map
// read from the settings, learn mode armed and disarmed between chunks, and feedback asked for.
//
// Input: one byte n and n bytes of learnt map text (Latin-1), then records of one control byte
// and up to 63 stream bytes (its low six bits). Bit 6 of the control byte arms the row named by
// the next byte; bit 7 asks for feedback from a state made of the record's bytes.
#include "remote/IgnoredMessageLog.h"
#include "remote/MidiControl.h"
#include "remote/ShowControlSettings.h"
#include "support/ManualClock.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    ManualClock clock;
    IgnoredMessageLog log(clock, [](const QString&) {});
    MidiControl midi(clock, log);
    ShowControlSettings settings;
    const std::size_t mapLength = std::min<std::size_t>(data[0], size - 1);
    settings.midiMap = QString::fromLatin1(reinterpret_cast<const char*>(data + 1), qsizetype(mapLength));
    settings.mscDeviceId = 1;
    midi.configure(settings, 12);

    std::size_t at = 1 + mapLength;
    while (at < size) {
        const std::uint8_t control = data[at++];
        if ((control & 0x40) && at < size)
            midi.arm(int(data[at++]) - 8);
        const std::size_t length = std::min<std::size_t>(control & 0x3F, size - at);
        const QByteArray chunk(reinterpret_cast<const char*>(data + at), qsizetype(length));
        at += length;
        midi.receive(chunk);
        if (control & 0x80) {
            RemoteState state;
            for (char c : chunk) {
                state.sceneA.push_back(int(c));
                state.submasters.push_back(int(c) * 3);
            }
            state.crossfader = chunk.isEmpty() ? 0 : int(chunk[0]);
            midi.feedback(state);
            midi.resendAll();
        }
        clock.advance(control & 0x1F);
    }
    if (midi.mapText().size() > 1 << 20)
        __builtin_trap(); // the map written back can never outgrow what a map can hold
    return 0;
}
