#include "engine/LevelMixer.h"

#include "engine/Console.h"
#include "engine/Values.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double kPercentToDmx = 2.55; // the binary64 value nearest to 2.55

int heldInByte(double value) { return int(std::clamp(value, 0.0, 255.0)); }

void writePatchedSlots(Console& console, const std::array<std::uint8_t, Console::kChannelIndexes>& value,
                       bool zeros)
{
    const int n = console.numChannels();
    for (int k = 1; k <= Console::kSlots; ++k) {
        const int channel = console.patch[std::size_t(k)];
        if (channel >= 1 && channel <= n)
            console.dmxOut[std::size_t(k)] = zeros ? 0 : value[std::size_t(channel - 1)];
    }
}

void colourReadouts(Console& console)
{
    const int xf = console.crossfader();
    if (xf >= 5 && xf <= 250)
        return;
    const ReadoutColour a = xf < 5 ? ReadoutColour::Yellow : ReadoutColour::White;
    const ReadoutColour b = xf < 5 ? ReadoutColour::White : ReadoutColour::Yellow;
    const int n = console.numChannels();
    for (int i = 0; i < n; ++i) {
        console.setReadoutColour(i, a);
        console.setReadoutColour(n + i, b);
    }
}

} // namespace

void mixLevels(Console& console)
{
    std::array<std::uint8_t, Console::kChannelIndexes> value{};
    if (console.blackout) {
        writePatchedSlots(console, value, true);
        return;
    }
    colourReadouts(console);

    const int n = console.numChannels();
    const double x = values::single(console.crossfader() / 255.0);
    const double g = values::single((255 - console.grandMaster()) / 255.0);

    // Only submasters that can change a channel take part: one with level 0 adds nothing to the
    // highest-takes-precedence maximum, but an independent one still takes its channels over.
    std::array<int, Console::kSubmasterCapacity> active;
    std::array<double, Console::kSubmasterCapacity> scale;
    std::array<bool, Console::kSubmasterCapacity> independent;
    int activeCount = 0;
    const int subs = std::clamp(console.numSubmasters, 0, Console::kSubmasterCapacity);
    for (int j = 0; j < subs; ++j) {
        const auto jj = std::size_t(j);
        const bool isIndependent = console.subIndependent[jj] == 1;
        if (console.subLevel[jj] == 0 && !isIndependent)
            continue;
        active[std::size_t(activeCount)] = j;
        scale[std::size_t(activeCount)] = values::single(console.subLevel[jj] / 255.0);
        independent[std::size_t(activeCount)] = isIndependent;
        ++activeCount;
    }

    for (int i = 0; i < n; ++i) {
        const double levelA = values::single((100 - console.faderPosition(i)) * kPercentToDmx);
        const double levelB = values::single((100 - console.faderPosition(n + i)) * kPercentToDmx);
        const double cross = std::floor(x * levelB + (1 - x) * levelA);

        double subMax = 0;
        double takeOver = -1;
        const std::int16_t* row = console.subChannelRow(i);
        for (int a = 0; a < activeCount; ++a) {
            const int p = row[active[std::size_t(a)]];
            if (p <= 0) // contributes nothing and cannot take over
                continue;
            const double s = scale[std::size_t(a)];
            const double r = values::nearest(s * p);
            if (independent[std::size_t(a)])
                takeOver = values::nearest(s * p * kPercentToDmx);
            if (r > subMax)
                subMax = r;
        }
        const double sub = values::nearest(subMax * kPercentToDmx);
        const double mixed = takeOver >= 0 ? takeOver
                                           : std::floor(double(values::single(g * std::max(cross, sub))));
        value[std::size_t(i)] = std::uint8_t(heldInByte(mixed));
    }
    writePatchedSlots(console, value, false);
}
