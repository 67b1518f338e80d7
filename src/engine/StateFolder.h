#pragma once

#include <QString>

// The console's per-user state folder, where recovery copies and backups of saved files live:
// $XDG_STATE_HOME/Lanternworks, or ~/.local/state/Lanternworks when that variable is unset or not
// an absolute path (as the XDG base directory rules say).
namespace state_folder {

QString root();
QString recovery(); // <root>/recovery
QString backups();  // <root>/backups

} // namespace state_folder
