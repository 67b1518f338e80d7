#pragma once

#include "remote/MidiMessage.h"

#include <QByteArray>
#include <vector>

class IgnoredMessageLog;

// Turns raw MIDI bytes, split any way across chunks, into complete messages: running status,
// realtime bytes (timing, active sensing) wherever they stand, SysEx assembled across chunks and
// bounded in size. What cannot be a message (stray data bytes, a message or SysEx cut short by a
// new status byte, an oversized SysEx) is dropped and noted in the log, once per chunk and kind.
class MidiStreamParser {
public:
    // MIDI Show Control messages are at most 128 bytes; anything much longer is not for us.
    static constexpr int kMaxSysExBytes = 1024;

    explicit MidiStreamParser(IgnoredMessageLog& log);

    // Appends the messages the bytes complete to `out`.
    void feed(const QByteArray& bytes, std::vector<MidiMessage>& out);
    // Forgets a half-received message (a port was closed or changed).
    void reset();

private:
    struct Trouble {
        int strayBytes = 0;
        int strayEnds = 0;
        int cutMessages = 0;
        int truncatedSysEx = 0;
        int oversizedSysEx = 0;
    };

    void statusByte(unsigned char byte, Trouble& trouble);
    void dataByte(unsigned char byte, std::vector<MidiMessage>& out, Trouble& trouble);
    void sysExByte(unsigned char byte, std::vector<MidiMessage>& out, Trouble& trouble);
    void report(const Trouble& trouble);

    IgnoredMessageLog& log_;
    unsigned char status_ = 0;   // status of the message being received; 0 when none
    bool runningStatus_ = false; // whether status_ carries over to the next message
    int expected_ = 0;           // data bytes the status needs
    int received_ = 0;
    unsigned char data_[2] = {0, 0};
    bool inSysEx_ = false;
    bool sysExTooLong_ = false;
    QByteArray sysEx_;
};
