#include "output/ArtNetPackets.h"

#include <algorithm>
#include <cstring>

namespace artnet {

namespace {

constexpr char kId[8] = {'A', 'r', 't', '-', 'N', 'e', 't', '\0'};
constexpr std::uint8_t kProtocolVersionHi = 0;
constexpr std::uint8_t kProtocolVersionLo = 14;

const char kProductName[] = "Lanternworks";
const char kLongNameCredit[] = " - DMX-512 lighting console";
const char kNodeReport[] = "Lanternworks lighting console, one universe of DMX-512 out";

// Art-Net addresses 15 bits of universe (net, sub-net, universe); anything else is held in range.
int portAddress(int universe) { return std::clamp(universe, 0, 0x7FFF); }

void putHeader(std::uint8_t* p, std::uint16_t opCode)
{
    std::memcpy(p, kId, sizeof kId);
    p[8] = std::uint8_t(opCode & 0xFF);
    p[9] = std::uint8_t(opCode >> 8);
}

// A text field padded with blanks to its full width.
void putPadded(std::uint8_t* field, int width, const QByteArray& text)
{
    std::memset(field, ' ', std::size_t(width));
    std::memcpy(field, text.constData(), std::size_t(std::min<qsizetype>(text.size(), width)));
}

} // namespace

QByteArray artDmxPacket(const std::uint8_t* levels, int universe)
{
    QByteArray packet(kArtDmxSize, Qt::Uninitialized);
    auto* p = reinterpret_cast<std::uint8_t*>(packet.data());
    const int address = portAddress(universe);
    putHeader(p, kOpDmx);
    p[10] = kProtocolVersionHi;
    p[11] = kProtocolVersionLo;
    p[12] = 0; // sequence: not used
    p[13] = 0; // physical port
    p[14] = std::uint8_t(address & 0xFF);
    p[15] = std::uint8_t(address >> 8);
    p[16] = std::uint8_t(kSlots >> 8);
    p[17] = std::uint8_t(kSlots & 0xFF);
    std::memcpy(p + 18, levels, kSlots);
    return packet;
}

QByteArray artPollReplyPacket(int universe)
{
    QByteArray packet(kArtPollReplySize, '\0');
    auto* p = reinterpret_cast<std::uint8_t*>(packet.data());
    putHeader(p, kOpPollReply);
    // 10..13 IP address and 14..15 port: left 0.
    p[16] = 0;  // firmware version, high
    p[17] = 14; // firmware version, low
    // 18 net switch, 19 sub-switch: 0.
    p[20] = 0x00; // OEM code, high
    p[21] = 0xFF; // OEM code, low
    // 22 UBEA version, 23 status, 24..25 ESTA code: 0.
    putPadded(p + 26, 18, QByteArray(kProductName));
    putPadded(p + 44, 64, QByteArray(kProductName) + kLongNameCredit);
    putPadded(p + 108, 64, QByteArray(kNodeReport));
    p[172] = 0; // port count, high
    p[173] = 1; // port count, low
    p[174] = 0x80; // port 1 type: can output DMX-512 from the network
    // 178..181 good input: 0.
    p[182] = 0x80; // port 1 good output: data is being transmitted
    p[186] = std::uint8_t(portAddress(universe) & 0xFF); // port 1 input switch
    // 190..193 output switches, 194..199 video, macro, remote, spare: 0.
    p[200] = 1; // style: lighting console
    // 201..238 MAC address, bind address, bind index, status 2 and filler: 0.
    return packet;
}

std::optional<std::uint16_t> opCodeOf(const QByteArray& datagram)
{
    if (datagram.size() < kIdAndOpCodeSize || std::memcmp(datagram.constData(), kId, sizeof kId) != 0)
        return std::nullopt;
    const auto* p = reinterpret_cast<const std::uint8_t*>(datagram.constData());
    return std::uint16_t(p[8] | (p[9] << 8));
}

bool isArtPoll(const QByteArray& datagram)
{
    return datagram.size() >= kArtPollSize && opCodeOf(datagram) == kOpPoll;
}

} // namespace artnet
