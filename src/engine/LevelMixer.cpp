#include "engine/LevelMixer.h"

#include "engine/Console.h"
#include "engine/Values.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double kPercentToDmx = 2.55; // the binary64 value nearest to 2.55

int heldInByte(double value) { return std::clamp(values::truncatedInt(value), 0, 255); }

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

// The largest scale[j] * row[j] over j < count, or 0 when none is larger. Four running maxima
// keep the multiplications independent of one another.
double highestProduct(const double* scale, const std::int16_t* row, int count)
{
    double m0 = 0, m1 = 0, m2 = 0, m3 = 0;
    int j = 0;
    for (; j + 4 <= count; j += 4) {
        m0 = std::max(m0, scale[j] * row[j]);
        m1 = std::max(m1, scale[j + 1] * row[j + 1]);
        m2 = std::max(m2, scale[j + 2] * row[j + 2]);
        m3 = std::max(m3, scale[j + 3] * row[j + 3]);
    }
    for (; j < count; ++j)
        m0 = std::max(m0, scale[j] * row[j]);
    return std::max(std::max(m0, m1), std::max(m2, m3));
}

// The same over the submasters listed in `at` only.
double highestProductAt(const double* scale, const std::int16_t* row, const int* at, int count)
{
    double m0 = 0, m1 = 0;
    int k = 0;
    for (; k + 2 <= count; k += 2) {
        m0 = std::max(m0, scale[at[k]] * row[at[k]]);
        m1 = std::max(m1, scale[at[k + 1]] * row[at[k + 1]]);
    }
    if (k < count)
        m0 = std::max(m0, scale[at[k]] * row[at[k]]);
    return std::max(m0, m1);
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

    // Per submaster, its level as a fraction (single).
    const int subs = std::clamp(console.numSubmasters, 0, Console::kSubmasterCapacity);
    std::array<double, Console::kSubmasterCapacity> scale{};
    // Independent submasters, highest index first: the first one holding the channel decides.
    std::array<int, Console::kSubmasterCapacity> independentDescending;
    int independentCount = 0;
    // The submasters that are up: a product with a level of 0 never beats the starting 0, so the
    // rows of the others need not be read at all (they are apart in memory, and usually all down).
    std::array<int, Console::kSubmasterCapacity> up;
    int upCount = 0;
    for (int j = subs - 1; j >= 0; --j) {
        const auto jj = std::size_t(j);
        scale[jj] = values::single(console.subLevel[jj] / 255.0);
        if (console.subIndependent[jj] == 1)
            independentDescending[std::size_t(independentCount++)] = j;
    }
    for (int j = 0; j < subs; ++j)
        if (scale[std::size_t(j)] != 0)
            up[std::size_t(upCount++)] = j;

    // A Go with split times gives each channel its own position; the plain path reads none.
    const std::uint8_t* ownPosition = console.channelCrossfadeOn ? console.channelCrossfade.data() : nullptr;

    for (int i = 0; i < n; ++i) {
        const double xi = ownPosition ? values::single(ownPosition[i] / 255.0) : x;
        const double levelA = values::single((100 - console.faderPosition(i)) * kPercentToDmx);
        const double levelB = values::single((100 - console.faderPosition(n + i)) * kPercentToDmx);
        const double cross = std::floor(xi * levelB + (1 - xi) * levelA);

        // Rounding to nearest is monotonic, so the highest rounded percentage is the rounding of
        // the highest exact product (each product of a single and a 16-bit level is exact in
        // binary64). Products at or below 0 never beat the starting 0.
        const std::int16_t* row = console.subChannelRow(i);
        const double highest = upCount == subs ? highestProduct(scale.data(), row, subs)
                                               : highestProductAt(scale.data(), row, up.data(), upCount);
        const double subMax = highest > 0 ? values::nearest(highest) : 0.0;

        bool takenOver = false;
        double takeOver = 0;
        for (int k = 0; k < independentCount; ++k) {
            const auto j = std::size_t(independentDescending[std::size_t(k)]);
            const int p = row[j];
            if (p > 0) {
                takenOver = true;
                takeOver = values::nearest(scale[j] * p * kPercentToDmx);
                break;
            }
        }
        const double sub = values::nearest(subMax * kPercentToDmx);
        const double mixed = takenOver ? takeOver : std::floor(double(values::single(g * std::max(cross, sub))));
        value[std::size_t(i)] = std::uint8_t(heldInByte(mixed));
    }
    writePatchedSlots(console, value, false);
}
