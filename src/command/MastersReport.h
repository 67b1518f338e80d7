#pragma once

#include <QString>
#include <vector>

// The line the command window shows after a command that set masters, instead of a message box
// per master: "grand master and submasters 1-3, 5 at 50 %", followed by the masters named that are
// not in use ("no submaster 17"). Master 0 is the grand master. Empty when no master was named.
QString mastersReport(std::vector<int> set, std::vector<int> absent, int percent);
