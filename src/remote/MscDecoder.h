#pragma once

#include "remote/RemoteAction.h"

#include <QByteArray>

class IgnoredMessageLog;

// MIDI Show Control: SysEx F0 7F <device id> 02 <command format> <command> <data> F7, for the
// lighting formats (01 general, 02 moving lights) and 7F (all types). The console answers its
// own device id and 7F (all); with its own id set to 7F it answers every id.
//
//   GO [cue]                 Go; with a cue: load it into the dark scene, then Go
//   TIMED_GO time [cue]      the same, with the time as the fade time
//   STOP / RESUME            hold a running crossfade / continue it
//   LOAD cue                 load the cue into the dark scene
//   SET control value        1..127 submaster, 128 crossfader, 510 grand master, 512.. channel
//                            levels on stage (512 is channel 1); value 0..16383 (full)
//   ALL_OFF / RESTORE        blackout on / off
//   RESET                    back to the top of the show
//
// Cue numbers are the digits and point as sent ("25.5"); sub-cue parts after a second point are
// dropped. Anything else (other commands and formats, other device ids, malformed data) gives
// no action and a line in the log.
class MscDecoder {
public:
    static constexpr int kAllDevices = 0x7F;

    explicit MscDecoder(IgnoredMessageLog& log);

    void setDeviceId(int id) { deviceId_ = id; }
    void setChannelCount(int channels) { channels_ = channels; }

    // One whole SysEx, F0 to F7.
    RemoteActions decode(const QByteArray& sysex) const;

private:
    RemoteActions command(int command, const QByteArray& data) const;
    RemoteActions set(const QByteArray& data) const;
    void ignore(const QString& why) const;

    IgnoredMessageLog& log_;
    int deviceId_ = 0;
    int channels_ = 0;
};
