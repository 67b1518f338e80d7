#pragma once

#include <QString>

class Console;

namespace slot_mark {

// One letter for what a DMX slot drives, by the kind of the channel patched to it: "N" Non-dim,
// "P" Parameter, "S" Parameter that snaps; "" for a Dimmer or a slot that no channel drives.
QString of(const Console& console, int slot);

} // namespace slot_mark
