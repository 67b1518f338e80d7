#pragma once

#include "output/SacnChoice.h"

#include <QByteArray>
#include <optional>

class SettingsStore;

// The sACN choice in the settings store ("SacnEnabled", "SacnUniverse", "SacnHost",
// "SacnPriority", "SacnInterface"; a value out of its range reads as its default) and the
// installation's CID ("SacnCid"), which receivers use to tell sources apart and so must not change.
namespace sacn_settings {

SacnChoice read(const SettingsStore& store);
void write(SettingsStore& store, const SacnChoice& choice);

// The stored CID (16 bytes); when none is stored, or what is stored is no UUID, a new one is made
// and stored.
QByteArray cid(SettingsStore& store);

// A whole number within lowest..highest written as `text` (blanks around it allowed), else nothing.
std::optional<int> wholeNumberIn(const QString& text, int lowest, int highest);

} // namespace sacn_settings
