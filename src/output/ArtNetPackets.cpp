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
const char kNodeReport[] = "Lanternworks console, one DMX-512 universe out";

// Art-Net addresses 15 bits of universe (net, sub-net, universe); anything else is held in range.
int portAddress(int universe) { return std::clamp(universe, 0, 0x7FFF); }

void putHeader(std::uint8_t* p, std::uint16_t opCode)
{
    std::memcpy(p, kId, sizeof kId);
    p[8] = std::uint8_t(opCode & 0xFF);
    p[9] = std::uint8_t(opCode >> 8);
}

// A text field of `width` bytes: the text, cut to leave room for its terminating NUL, then NULs.
void putTerminated(std::uint8_t* field, int width, const QByteArray& text)
{
    std::memset(field, 0, std::size_t(width));
    std::memcpy(field, text.constData(), std::size_t(std::clamp<qsizetype>(text.size(), 0, width - 1)));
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

QByteArray nodeReport(int replyCount)
{
    // Status code 0x0001: the node powered up and works; the counter runs 0..9999.
    return QByteArrayLiteral("#0001 [") + QByteArray::number(std::clamp(replyCount, 0, 0x7FFFFFFF) % 10000) +
           QByteArrayLiteral("] ") + QByteArray(kNodeReport);
}

QByteArray artPollReplyPacket(const PollReplyInfo& info)
{
    QByteArray packet(kArtPollReplySize, '\0');
    auto* p = reinterpret_cast<std::uint8_t*>(packet.data());
    const int address = portAddress(info.universe);
    putHeader(p, kOpPollReply);
    p[10] = std::uint8_t(info.ipv4 >> 24); // IP address, most significant byte first
    p[11] = std::uint8_t(info.ipv4 >> 16);
    p[12] = std::uint8_t(info.ipv4 >> 8);
    p[13] = std::uint8_t(info.ipv4);
    p[14] = std::uint8_t(kPort & 0xFF); // port 0x1936, low byte first
    p[15] = std::uint8_t(kPort >> 8);
    p[16] = 0;  // firmware version, high
    p[17] = 14; // firmware version, low
    p[18] = std::uint8_t((address >> 8) & 0x7F); // net switch: Port-Address bits 14..8
    p[19] = std::uint8_t((address >> 4) & 0x0F); // sub-switch: bits 7..4
    p[20] = 0x00; // OEM code, high
    p[21] = 0xFF; // OEM code, low
    // 22 UBEA version, 23 status 1, 24..25 ESTA code: 0.
    putTerminated(p + 26, 18, QByteArray(kProductName));
    putTerminated(p + 44, 64, QByteArray(kProductName) + kLongNameCredit);
    putTerminated(p + 108, 64, nodeReport(info.replyCount));
    p[172] = 0; // port count, high
    p[173] = 1; // port count, low
    p[174] = 0x40; // port 1: DMX-512 input onto the network (the console sends what it mixes)
    p[178] = 0x80; // port 1 good input: data received
    // 182..185 good output: 0; this console takes no DMX from the network.
    p[186] = std::uint8_t(address & 0x0F); // port 1 input switch: bits 3..0
    // 190..193 output switches, 194..199 ACN priority, macro, remote, spare: 0.
    p[200] = 1; // style: lighting console
    // 201..206 MAC address, 207..210 bind IP, 211 bind index: 0.
    p[212] = 0x08; // status 2: 15-bit Port-Addresses
    // 213..238 good output B, status 3, responder UID, filler: 0.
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
