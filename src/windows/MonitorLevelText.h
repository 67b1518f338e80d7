#pragma once

#include <QString>

// The output monitor's text for one slot: the DMX value itself, or the percentage it stands for
// rounded down (255 -> "100", 128 -> "50", 1 -> "0"). No blanks.
QString monitorLevelText(int dmxValue, bool dmxValues);
