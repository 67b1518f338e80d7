#include "remote/MscDecoder.h"

#include "engine/Values.h"
#include "remote/IgnoredMessageLog.h"
#include "remote/MidiScale.h"

#include <optional>

namespace {

using A = RemoteAction::Kind;

enum Command {
    kGo = 0x01,
    kStop = 0x02,
    kResume = 0x03,
    kTimedGo = 0x04,
    kLoad = 0x05,
    kSet = 0x06,
    kAllOff = 0x08,
    kRestore = 0x09,
    kReset = 0x0A,
};

constexpr int kHeaderBytes = 6; // F0 7F <id> 02 <format> <command>
constexpr int kTimeBytes = 5;   // hr mn sc fr ff
constexpr int kMaxCueText = 15;

constexpr int kSetFirstSubmaster = 1;
constexpr int kSetLastSubmaster = 127;
constexpr int kSetCrossfader = 128;
constexpr int kSetGrandMaster = 510;
constexpr int kSetFirstChannel = 512;

// Data bytes are 7 bits; the parser never passes more, but the decoder does not rely on it.
int sevenBits(const QByteArray& data, int i)
{
    return static_cast<unsigned char>(data[i]) & 0x7F;
}

bool lightingFormat(int format)
{
    return format == 0x01 || format == 0x02 || format == 0x7F;
}

QString hex(int byte)
{
    return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

struct Cue {
    bool valid = true;
    QString number; // empty: none sent
};

// The cue number: the field up to the first 00 (the cue list and path after it name lists this
// console does not have and are not read).
Cue cueNumber(const QByteArray& data, qsizetype from)
{
    Cue cue;
    int points = 0;
    for (qsizetype i = from; i < data.size() && data[i] != '\0'; ++i) {
        const char c = data[i];
        if (c == '.' && ++points > 1)
            break; // sub-cue numbering the console cannot hold
        if (c != '.' && (c < '0' || c > '9'))
            return {false, {}};
        cue.number += QLatin1Char(c);
    }
    if (cue.number.endsWith(QLatin1Char('.')))
        cue.number.chop(1);
    if (cue.number.size() > kMaxCueText)
        return {false, {}};
    return cue;
}

// MIDI time code as MSC sends it: hr (0 tt hhhhh, tt the frame rate), mn, sc, fr (0 g i fffff: g
// a negative time, i a status byte in place of the fractional frames) and ff (1/100 frames).
std::optional<double> seconds(const QByteArray& data)
{
    if (data.size() < kTimeBytes)
        return std::nullopt;
    static constexpr int kFramesPerSecond[4] = {24, 25, 30, 30};
    const int hr = sevenBits(data, 0), mn = sevenBits(data, 1) & 0x3F, sc = sevenBits(data, 2) & 0x3F;
    const int fr = sevenBits(data, 3), ff = sevenBits(data, 4);
    const int hours = hr & 0x1F;
    const int fps = kFramesPerSecond[(hr >> 5) & 0x03];
    const int frames = fr & 0x1F;
    const int hundredths = (fr & 0x20) ? 0 : ff;
    if ((fr & 0x40) || hours > 23 || mn > 59 || sc > 59 || frames >= fps || hundredths > 99)
        return std::nullopt;
    return hours * 3600.0 + mn * 60.0 + sc + (frames + hundredths / 100.0) / fps;
}

RemoteActions goActions(const Cue& cue)
{
    RemoteActions actions;
    if (!cue.number.isEmpty())
        actions.push_back(RemoteAction::withText(A::LoadCue, cue.number, RemoteScene::Blind));
    actions.push_back(RemoteAction::simple(A::Go));
    return actions;
}

} // namespace

MscDecoder::MscDecoder(IgnoredMessageLog& log) : log_(log) {}

void MscDecoder::ignore(const QString& why) const
{
    log_.ignored(why);
}

RemoteActions MscDecoder::decode(const QByteArray& sysex) const
{
    const auto byte = [&](int i) { return int(static_cast<unsigned char>(sysex[i])); };
    if (sysex.size() < 4 || byte(1) != 0x7F || byte(3) != 0x02) {
        ignore(QStringLiteral("a SysEx that is not MIDI Show Control"));
        return {};
    }
    if (sysex.size() < kHeaderBytes + 1) {
        ignore(QStringLiteral("an MSC message with no command"));
        return {};
    }
    const int device = byte(2);
    if (device != kAllDevices && deviceId_ != kAllDevices && device != deviceId_) {
        ignore(
            QStringLiteral("an MSC message for device %1 (this console is %2)").arg(device).arg(deviceId_));
        return {};
    }
    if (!lightingFormat(byte(4))) {
        ignore(QStringLiteral("an MSC message in command format %1 (not lighting)").arg(hex(byte(4))));
        return {};
    }
    // Between the command and the closing F7.
    const QByteArray data = sysex.mid(kHeaderBytes, sysex.size() - kHeaderBytes - 1);
    return command(byte(5), data);
}

RemoteActions MscDecoder::command(int command, const QByteArray& data) const
{
    switch (command) {
    case kGo:
    case kLoad: {
        const Cue cue = cueNumber(data, 0);
        if (!cue.valid || (command == kLoad && cue.number.isEmpty()))
            break;
        if (command == kLoad)
            return {RemoteAction::withText(A::LoadCue, cue.number, RemoteScene::Blind)};
        return goActions(cue);
    }
    case kTimedGo: {
        const auto time = seconds(data);
        const Cue cue = cueNumber(data, kTimeBytes);
        if (!time || !cue.valid)
            break;
        RemoteActions actions = goActions(cue);
        actions.insert(actions.end() - 1, RemoteAction::withText(A::FadeTime, values::hashPointZero(*time)));
        return actions;
    }
    case kStop:
        return {RemoteAction::simple(A::Hold)};
    case kResume:
        return {RemoteAction::simple(A::Resume)};
    case kSet:
        return set(data);
    case kAllOff:
        return {RemoteAction::level(A::Blackout, 0, 1)};
    case kRestore:
        return {RemoteAction::level(A::Blackout, 0, 0)};
    case kReset:
        return {RemoteAction::simple(A::Reset)};
    default:
        ignore(QStringLiteral("MSC command %1 (not used by this console)").arg(hex(command)));
        return {};
    }
    ignore(QStringLiteral("an MSC command %1 with data it cannot read").arg(hex(command)));
    return {};
}

RemoteActions MscDecoder::set(const QByteArray& data) const
{
    if (data.size() < 4) {
        ignore(QStringLiteral("an MSC SET without control number and value"));
        return {};
    }
    // Both 14-bit, low 7 bits first. A time after them would make it a fade; the level is set at once.
    const int control = sevenBits(data, 0) | (sevenBits(data, 1) << 7);
    const int value = sevenBits(data, 2) | (sevenBits(data, 3) << 7);
    const auto scaled = [value](int range) {
        return midi_scale::toRange(value, midi_scale::kMax14Bit, range);
    };
    if (control >= kSetFirstSubmaster && control <= kSetLastSubmaster)
        return {RemoteAction::level(A::SubmasterLevel, control, scaled(255))};
    if (control == kSetCrossfader)
        return {RemoteAction::level(A::Crossfader, 0, scaled(255))};
    if (control == kSetGrandMaster)
        return {RemoteAction::level(A::GrandMaster, 0, scaled(255))};
    const int channel = control - kSetFirstChannel + 1;
    if (channel >= 1 && channel <= channels_)
        return {RemoteAction::channel(A::ChannelLevel, RemoteScene::Live, channel, scaled(100))};
    ignore(QStringLiteral("an MSC SET of control %1 (not used by this console)").arg(control));
    return {};
}
