#pragma once

#include "engine/Console.h"

// 512 channels with both scenes part-way up and 256 submasters in use, all up, each holding a
// level on every channel: the most one mixer run has to do.
inline void loadFullConsole(Console& console)
{
    console.setNumChannels(512);
    console.resetFaderBank();
    for (int i = 0; i < 2 * 512; ++i)
        console.setFaderPosition(i, (i * 37) % 101);
    console.numSubmasters = 256;
    for (int j = 0; j < 256; ++j) {
        console.subLevel[std::size_t(j)] = 1 + (j * 53) % 255;
        for (int c = 0; c < 512; ++c)
            console.subChannelLevel(c, j) = std::int16_t(1 + (c * 7 + j * 13) % 100);
    }
}
