#pragma once

#include <cstdint>
#include <vector>

class Console;

// What each console channel puts on stage: the DMX value (0..255) of the first slot patched to
// it (the others carry the same value), 0 for a channel no slot is patched to. Index 0 is channel 1.
std::vector<std::uint8_t> channelOutput(const Console& console);
