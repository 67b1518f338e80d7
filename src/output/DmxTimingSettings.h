#pragma once

#include "output/DmxTiming.h"

class SettingsStore;

// The Open DMX USB's signal timing as the settings store may hold it, for fixtures that need
// more than the defaults: "OpenDmxBreakUs", "OpenDmxMarkAfterBreakUs" (microseconds) and
// "OpenDmxFramesPerSecond". The keys are only read (an operator or technician adds them); a
// missing value or one that is no number keeps its default, and every value is held within its range.
namespace dmx_timing_settings {

DmxTiming read(const SettingsStore& store);

} // namespace dmx_timing_settings
