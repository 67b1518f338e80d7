#pragma once

#include <QString>

namespace help_pages {

// The folder of the console's help pages, compiled into the program (":/help").
QString folder();

} // namespace help_pages
