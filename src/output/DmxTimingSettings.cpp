#include "output/DmxTimingSettings.h"

#include "engine/Values.h"
#include "platform/SettingsStore.h"

#include <algorithm>
#include <cmath>

namespace dmx_timing_settings {

namespace {

std::int64_t readWhole(const SettingsStore& store, const char* key, std::int64_t fallback)
{
    const auto value = values::parseLocaleNumber(store.read(QString::fromLatin1(key), QString()));
    if (!value || !std::isfinite(*value))
        return fallback;
    // Held in range before the conversion, so that no number is too large for it.
    return std::int64_t(values::nearest(std::clamp(*value, -1e9, 1e9)));
}

} // namespace

DmxTiming read(const SettingsStore& store)
{
    const DmxTiming defaults;
    DmxTiming timing;
    timing.breakUs = readWhole(store, "OpenDmxBreakUs", defaults.breakUs);
    timing.markAfterBreakUs = readWhole(store, "OpenDmxMarkAfterBreakUs", defaults.markAfterBreakUs);
    timing.framesPerSecond = int(readWhole(store, "OpenDmxFramesPerSecond", defaults.framesPerSecond));
    return timing.limited();
}

} // namespace dmx_timing_settings
