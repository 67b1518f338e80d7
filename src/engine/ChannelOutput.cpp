#include "engine/ChannelOutput.h"

#include "engine/Console.h"

#include <algorithm>

std::vector<std::uint8_t> channelOutput(const Console& console)
{
    const int n = console.numChannels();
    std::vector<std::uint8_t> out(std::size_t(std::max(n, 0)), 0);
    std::vector<char> seen(out.size(), 0);
    for (int slot = 1; slot <= Console::kSlots; ++slot) {
        const int channel = console.patch[std::size_t(slot)];
        if (channel < 1 || channel > n || seen[std::size_t(channel - 1)])
            continue;
        seen[std::size_t(channel - 1)] = 1;
        out[std::size_t(channel - 1)] = console.dmxOut[std::size_t(slot)];
    }
    return out;
}
