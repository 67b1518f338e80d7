#pragma once

#include "output/DmxFrame.h"

#include <cstdint>

// A frame whose slots all differ, so that a packet builder cannot take a shortcut over runs of equal bytes.
inline DmxFrame someLevels()
{
    DmxFrame levels{};
    for (std::size_t i = 0; i < levels.size(); ++i)
        levels[i] = std::uint8_t(i * 37);
    return levels;
}
