#pragma once

#include <QString>

namespace demo_show {

// The demo show the package installs in share/lanternworks/examples: under the program's own
// prefix (bin/../share), else in the XDG data folders ($XDG_DATA_HOME, then $XDG_DATA_DIRS, by
// default /usr/local/share and /usr/share). Empty when there is none.
QString installedPath();

} // namespace demo_show
