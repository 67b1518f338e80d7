#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>

// The Art-Net packets the console sends and the ones it recognises, byte for byte.
namespace artnet {

constexpr std::uint16_t kPort = 6454;
constexpr std::uint16_t kOpPoll = 0x2000;
constexpr std::uint16_t kOpPollReply = 0x2100;
constexpr std::uint16_t kOpDmx = 0x5000;
constexpr int kSlots = 512;
constexpr int kArtDmxSize = 18 + kSlots; // 530
constexpr int kArtPollReplySize = 239;
constexpr int kArtPollSize = 14;
// The packet id and the OpCode: what must be there before anything else is read.
constexpr int kIdAndOpCodeSize = 10;

// ArtDmx: "Art-Net" and a zero byte, OpCode 0x5000 (little-endian), protocol version 0 14,
// sequence 0, physical 0, universe (little-endian 15-bit Port-Address), length 512 (big-endian),
// then the 512 slots, slot 1 first.
QByteArray artDmxPacket(const std::uint8_t* levels, int universe);

// What an ArtPollReply says about this console.
struct PollReplyInfo {
    // The node's own IPv4 address, as a 32-bit value (192.168.1.20 is 0xC0A80114).
    std::uint32_t ipv4 = 0;
    // The 15-bit Port-Address the console sends on (held in range).
    int universe = 0;
    // How many replies were sent before this one (the node report counts them).
    int replyCount = 0;
};

// ArtPollReply of 239 bytes (Art-Net 4) naming the console as a lighting console with one DMX-512
// input port: the one that carries its universe onto the network. Names are NUL-terminated.
QByteArray artPollReplyPacket(const PollReplyInfo& info);

// The text of the node report: "#0001 [count] " and a status text, within 63 characters.
QByteArray nodeReport(int replyCount);

// The OpCode of a datagram that carries the Art-Net id, or nothing when it is too short or foreign.
std::optional<std::uint16_t> opCodeOf(const QByteArray& datagram);

// True for a complete ArtPoll.
bool isArtPoll(const QByteArray& datagram);

} // namespace artnet
