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

// ArtPollReply of 239 bytes naming the console as a lighting console with one input port that
// carries `universe`.
QByteArray artPollReplyPacket(int universe);

// The OpCode of a datagram that carries the Art-Net id, or nothing when it is too short or foreign.
std::optional<std::uint16_t> opCodeOf(const QByteArray& datagram);

// True for a complete ArtPoll.
bool isArtPoll(const QByteArray& datagram);

} // namespace artnet
