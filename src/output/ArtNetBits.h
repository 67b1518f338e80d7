#pragma once

#include <cstdint>

// Small bit helpers of the Art-Net module: Art-Net mixes little-endian fields with big-endian
// ones, and its status fields are bit sets.
namespace artnet {

// The two bytes of a 16-bit value exchanged (0x1234 gives 0x3412), as a signed 16-bit value.
constexpr std::int16_t swapBytes(std::uint16_t value)
{
    return std::int16_t(std::uint16_t((value >> 8) | (value << 8)));
}

// Bit n (0 = least significant) of a byte; n outside 0..7 leaves the byte as it is.
constexpr std::uint8_t setBit(std::uint8_t byte, int n)
{
    return n >= 0 && n < 8 ? std::uint8_t(byte | (1u << n)) : byte;
}
constexpr std::uint8_t clearBit(std::uint8_t byte, int n)
{
    return n >= 0 && n < 8 ? std::uint8_t(byte & ~(1u << n)) : byte;
}
constexpr std::uint8_t invertBit(std::uint8_t byte, int n)
{
    return n >= 0 && n < 8 ? std::uint8_t(byte ^ (1u << n)) : byte;
}
constexpr bool testBit(std::uint8_t byte, int n) { return n >= 0 && n < 8 && ((byte >> n) & 1u) != 0; }

} // namespace artnet
