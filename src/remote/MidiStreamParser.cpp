#include "remote/MidiStreamParser.h"

#include "remote/IgnoredMessageLog.h"

namespace {

constexpr unsigned char kSysExStart = 0xF0;
constexpr unsigned char kSysExEnd = 0xF7;
constexpr unsigned char kFirstRealtime = 0xF8;

bool isChannelStatus(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xF0;
}

int dataBytesOf(unsigned char status)
{
    switch (status & 0xF0) {
    case 0xC0:
    case 0xD0:
        return 1;
    case 0xF0:
        // System common: quarter frame and song select carry one byte, song position two.
        return status == 0xF2 ? 2 : (status == 0xF1 || status == 0xF3) ? 1 : 0;
    default:
        return 2;
    }
}

MidiMessage::Type typeOf(unsigned char status)
{
    using T = MidiMessage::Type;
    switch (status & 0xF0) {
    case 0x80:
        return T::NoteOff;
    case 0x90:
        return T::NoteOn;
    case 0xA0:
        return T::PolyPressure;
    case 0xB0:
        return T::ControlChange;
    case 0xC0:
        return T::ProgramChange;
    case 0xD0:
        return T::ChannelPressure;
    default:
        return T::PitchBend;
    }
}

} // namespace

MidiStreamParser::MidiStreamParser(IgnoredMessageLog& log) : log_(log) {}

void MidiStreamParser::reset()
{
    status_ = 0;
    runningStatus_ = false;
    expected_ = received_ = 0;
    inSysEx_ = sysExTooLong_ = false;
    sysEx_.clear();
}

void MidiStreamParser::feed(const QByteArray& bytes, std::vector<MidiMessage>& out)
{
    Trouble trouble;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= kFirstRealtime)
            continue; // realtime bytes may stand anywhere, even inside a message, and change nothing
        if (inSysEx_)
            sysExByte(byte, out, trouble);
        else if (byte & 0x80)
            statusByte(byte, trouble);
        else
            dataByte(byte, out, trouble);
    }
    report(trouble);
}

void MidiStreamParser::sysExByte(unsigned char byte, std::vector<MidiMessage>& out, Trouble& trouble)
{
    if (byte < 0x80) {
        if (sysEx_.size() < kMaxSysExBytes)
            sysEx_.append(char(byte));
        else
            sysExTooLong_ = true;
        return;
    }
    inSysEx_ = false;
    if (byte != kSysExEnd) {
        // A sender that lost the end of its SysEx: the part received cannot be trusted.
        ++trouble.truncatedSysEx;
        sysEx_.clear();
        statusByte(byte, trouble);
        return;
    }
    if (sysExTooLong_) {
        ++trouble.oversizedSysEx;
    } else {
        sysEx_.append(char(kSysExEnd));
        MidiMessage message;
        message.type = MidiMessage::Type::SysEx;
        message.sysex = sysEx_;
        out.push_back(std::move(message));
    }
    sysEx_.clear();
}

void MidiStreamParser::statusByte(unsigned char byte, Trouble& trouble)
{
    if (status_ != 0 && received_ > 0)
        ++trouble.cutMessages;
    received_ = 0;
    if (byte == kSysExStart) {
        status_ = 0;
        runningStatus_ = false;
        inSysEx_ = true;
        sysExTooLong_ = false;
        sysEx_.clear();
        sysEx_.append(char(kSysExStart));
        return;
    }
    if (byte == kSysExEnd) {
        ++trouble.strayEnds;
        status_ = 0;
        runningStatus_ = false;
        return;
    }
    status_ = byte;
    runningStatus_ = isChannelStatus(byte);
    expected_ = dataBytesOf(byte);
    if (expected_ == 0)
        status_ = 0; // tune request and the undefined system bytes are complete as they stand
}

void MidiStreamParser::dataByte(unsigned char byte, std::vector<MidiMessage>& out, Trouble& trouble)
{
    if (status_ == 0) {
        ++trouble.strayBytes;
        return;
    }
    data_[received_++] = byte;
    if (received_ < expected_)
        return;
    received_ = 0;
    if (!runningStatus_) {
        status_ = 0; // a system common message is complete; the console has no use for it
        return;
    }
    MidiMessage message;
    message.type = typeOf(status_);
    message.channel = status_ & 0x0F;
    message.data1 = data_[0];
    message.data2 = expected_ == 2 ? data_[1] : 0;
    out.push_back(message);
}

void MidiStreamParser::report(const Trouble& trouble)
{
    if (trouble.strayBytes > 0)
        log_.ignored(QStringLiteral("%1 MIDI data byte(s) with no status").arg(trouble.strayBytes),
                     trouble.strayBytes);
    if (trouble.strayEnds > 0)
        log_.ignored(QStringLiteral("an end of SysEx with no start"), trouble.strayEnds);
    if (trouble.cutMessages > 0)
        log_.ignored(QStringLiteral("a MIDI message cut short by the next status byte"), trouble.cutMessages);
    if (trouble.truncatedSysEx > 0)
        log_.ignored(QStringLiteral("a SysEx cut short by a status byte before its end"),
                     trouble.truncatedSysEx);
    if (trouble.oversizedSysEx > 0)
        log_.ignored(QStringLiteral("a SysEx longer than %1 bytes").arg(kMaxSysExBytes),
                     trouble.oversizedSysEx);
}
