#include "output/DmxFrame.h"

#include "engine/Console.h"

#include <algorithm>

DmxFrame frameOf(const Console& console)
{
    DmxFrame frame;
    std::copy_n(console.dmxOut.begin() + 1, kDmxSlots, frame.begin());
    return frame;
}
