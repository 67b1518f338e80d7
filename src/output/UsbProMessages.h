#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>

// Messages of the DMX USB Pro's serial protocol: 0x7E, label, data length (low byte, high byte),
// data, 0xE7. Pure functions over bytes.
namespace usbpro {

inline constexpr std::uint8_t kStartDelimiter = 0x7E;
inline constexpr std::uint8_t kEndDelimiter = 0xE7;
inline constexpr std::uint8_t kLabelParameters = 0x03;
inline constexpr std::uint8_t kLabelSendDmx = 0x06;
inline constexpr std::uint8_t kLabelSerialNumber = 0x0A;
inline constexpr int kSlots = 512;
// Start, label, two length bytes, start code, 512 slots, end.
inline constexpr int kDmxMessageSize = 4 + 1 + kSlots + 1;

// One framed message.
QByteArray message(std::uint8_t label, QByteArrayView data);

// Output Only Send DMX Packet with the start code alone: 7E 06 01 00 00 E7.
QByteArray startPacket();

// Output Only Send DMX Packet: start code 0 and 512 slots (slot 1 first). 518 bytes.
QByteArray dmxFrame(const std::uint8_t* slots512);
// The same into a buffer the caller keeps, so a steady stream of frames allocates nothing.
void buildDmxFrame(const std::uint8_t* slots512, QByteArray& out);

// Get Widget Serial Number request: 7E 0A 01 00 00 E7.
QByteArray serialNumberRequest();

} // namespace usbpro
