#include "windows/SlotMark.h"

#include "engine/Console.h"

namespace slot_mark {

QString of(const Console& console, int slot)
{
    if (slot < 1 || slot > Console::kSlots || console.channelKinds().allDimmers())
        return {};
    const int channel = console.patch[std::size_t(slot)];
    if (channel < 1 || channel > console.numChannels())
        return {};
    // One letter, as the monitor has room for: stays-on shows in the tooltip, not here.
    return channel_kind::mark(console.channelKind(channel)).left(1);
}

} // namespace slot_mark
