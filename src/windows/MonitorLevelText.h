#pragma once

#include <QString>

// The output monitor's text for one slot: the DMX value itself, or the percent it stands for as
// every readout of the console shows it (values::percentOfDmx: 255 -> "100", 178 -> "70",
// 128 -> "50", 1 -> "0"). No blanks.
QString monitorLevelText(int dmxValue, bool dmxValues);
