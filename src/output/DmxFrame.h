#pragma once

#include <array>
#include <cstdint>

class Console;

// One DMX-512 frame as the console hands it to an output device: the levels of slots 1..512,
// slot 1 first. The start code is the device's business.
inline constexpr int kDmxSlots = 512;
using DmxFrame = std::array<std::uint8_t, kDmxSlots>;

// The console's dmxOut (slots 1..512) as a frame.
DmxFrame frameOf(const Console& console);
