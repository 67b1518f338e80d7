#include "engine/LevelMixer.h"

#include "engine/Console.h"
#include "engine/Values.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double kPercentToDmx = 2.55; // the binary64 value nearest to 2.55

int heldInByte(double value)
{
    return std::clamp(values::truncatedInt(value), 0, 255);
}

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
// The same over the submasters listed in `at`, each read from its column at channel index `i`.
double highestProductAt(const double* scale, const std::int16_t* const* column, std::size_t i, const int* at,
                        int count)
{
    double m0 = 0, m1 = 0;
    int k = 0;
    for (; k + 2 <= count; k += 2) {
        m0 = std::max(m0, scale[at[k]] * column[at[k]][i]);
        m1 = std::max(m1, scale[at[k + 1]] * column[at[k + 1]][i]);
    }
    if (k < count)
        m0 = std::max(m0, scale[at[k]] * column[at[k]][i]);
    return std::max(m0, m1);
}

// ---- One small rule per kind, over what the scenes and the submasters give the channel --------

// What the submasters give one channel.
struct SubmasterShare {
    double highest = 0;     // highest takes precedence, in DMX steps (not yet scaled by the masters)
    bool takenOver = false; // an independent submaster holds the channel
    double takeOver = 0;    // and gives it this
};

int dimmerValue(double cross, const SubmasterShare& subs, double grand)
{
    const double mixed = subs.takenOver
                             ? subs.takeOver
                             : std::floor(double(values::single(grand * std::max(cross, subs.highest))));
    return heldInByte(mixed);
}

// The level in DMX steps that a fader at `percent` gives: a Non-dim switches on at its own
// threshold exactly as a fader set to that percentage reaches it.
int thresholdLevel(int percent)
{
    return int(std::floor(double(values::single(percent * kPercentToDmx))));
}

// Full at or above the threshold, before the masters; the grand master never scales it.
int nonDimValue(double cross, const SubmasterShare& subs, int threshold)
{
    const double before = subs.takenOver ? subs.takeOver : std::max(cross, subs.highest);
    return before >= threshold ? 255 : 0;
}

// The scenes' value of a Parameter: following the crossfade, or the incoming scene from the
// start of a Go's fade when it snaps.
int parameterSceneValue(double cross, double levelA, double levelB, bool snap, bool incomingB)
{
    if (!snap)
        return heldInByte(cross);
    return heldInByte(std::floor(incomingB ? levelB : levelA));
}

// A submaster that holds a Parameter gives it its recorded level whole: raising the fader above 0
// takes the channel over (a colour or gobo does not run through its neighbours on the way).
int parameterSubmasterValue(int percent)
{
    return heldInByte(values::nearest(percent * kPercentToDmx));
}

// Latest takes precedence: an independent submaster as for every channel, else the newest of the
// scenes and the raised submasters that hold the channel (a submaster wins a tie).
int parameterValue(int sceneValue, std::uint64_t sceneStamp, const SubmasterShare& subs,
                   const std::int16_t* row, const ParameterPrecedence& precedence)
{
    if (subs.takenOver)
        return heldInByte(subs.takeOver);
    for (const int j : precedence.activeSubmasters()) {
        const int percent = row[j];
        if (percent <= 0)
            continue;
        if (precedence.submasterStamp(j) >= sceneStamp)
            return parameterSubmasterValue(percent);
        break;
    }
    return sceneValue;
}

// The scene a Go brings in: the one it fades to while it runs, else the side the crossfader is on.
bool incomingSceneIsB(const Console& console)
{
    constexpr int kAToB = 1, kBToA = 2;
    if (console.fadeState == kAToB)
        return true;
    if (console.fadeState == kBToA)
        return false;
    return console.crossfader() >= 128;
}

// What one mixer run holds for every channel: the masters and the submasters' levels.
struct RunInputs {
    int channels = 0;
    double x = 0; // crossfader, 0 all Scene A .. 1 all Scene B (single)
    double g = 0; // grand master as a fraction (single)
    int subs = 0;
    // Per submaster, its level as a fraction (single).
    std::array<double, Console::kSubmasterCapacity> scale{};
    // Independent submasters, highest index first: the first one holding the channel decides.
    std::array<int, Console::kSubmasterCapacity> independentDescending{};
    int independentCount = 0;
    // The submasters that are up: a product with a level of 0 never beats the starting 0, so the
    // rows of the others need not be read at all (they are apart in memory, and usually all down).
    std::array<int, Console::kSubmasterCapacity> up{};
    int upCount = 0;
    // The columns of the independent submasters and of those that are up (while not all are):
    // read across the channels, they stream through the cache where the rows would miss once a
    // channel.
    std::array<const std::int16_t*, Console::kSubmasterCapacity> column{};
    // A Go with split times gives each channel its own crossfade position; the plain path reads none.
    const std::uint8_t* ownPosition = nullptr;
};

RunInputs runInputs(const Console& console)
{
    RunInputs in;
    in.channels = console.numChannels();
    in.x = values::single(console.crossfader() / 255.0);
    in.g = values::single((255 - console.grandMaster()) / 255.0);
    in.subs = std::clamp(console.numSubmasters, 0, Console::kSubmasterCapacity);
    for (int j = in.subs - 1; j >= 0; --j) {
        const auto jj = std::size_t(j);
        in.scale[jj] = values::single(console.subLevel[jj] / 255.0);
        if (console.subIndependent[jj] == 1)
            in.independentDescending[std::size_t(in.independentCount++)] = j;
    }
    for (int j = 0; j < in.subs; ++j)
        if (in.scale[std::size_t(j)] != 0)
            in.up[std::size_t(in.upCount++)] = j;
    for (int k = 0; k < in.independentCount; ++k) {
        const int j = in.independentDescending[std::size_t(k)];
        in.column[std::size_t(j)] = console.subColumn(j);
    }
    if (in.upCount != in.subs)
        for (int k = 0; k < in.upCount; ++k) {
            const int j = in.up[std::size_t(k)];
            in.column[std::size_t(j)] = console.subColumn(j);
        }
    if (console.channelCrossfadeOn)
        in.ownPosition = console.channelCrossfade.data();
    return in;
}

// What the submasters give channel index `channelIndex` (its row `row`); the highest only when asked
// (a Parameter takes none).
SubmasterShare submasterShare(const RunInputs& in, int channelIndex, const std::int16_t* row, bool highest)
{
    SubmasterShare share;
    const auto i = std::size_t(channelIndex);
    for (int k = 0; k < in.independentCount; ++k) {
        const auto j = std::size_t(in.independentDescending[std::size_t(k)]);
        const int p = in.column[j][i];
        if (p > 0) {
            share.takenOver = true;
            share.takeOver = values::nearest(in.scale[j] * p * kPercentToDmx);
            break;
        }
    }
    if (highest) {
        // Rounding to nearest is monotonic, so the highest rounded percentage is the rounding of
        // the highest exact product (each product of a single and a 16-bit level is exact in
        // binary64). Products at or below 0 never beat the starting 0.
        const double product = in.upCount == in.subs ? highestProduct(in.scale.data(), row, in.subs)
                                                     : highestProductAt(in.scale.data(), in.column.data(), i,
                                                                        in.up.data(), in.upCount);
        const double subMax = product > 0 ? values::nearest(product) : 0.0;
        share.highest = values::nearest(subMax * kPercentToDmx);
    }
    return share;
}

// Every channel's value. Without kinds (a show of Dimmers alone, never in blackout here) the loop
// is the Dimmer rule alone, as the console always mixed.
template <bool WithKinds>
void mixChannels(Console& console, const RunInputs& in,
                 std::array<std::uint8_t, Console::kChannelIndexes>& value)
{
    const int n = in.channels;
    const ChannelKinds& kinds = console.channelKinds();
    ParameterPrecedence& precedence = console.parameterPrecedence();
    bool incomingB = false;
    if constexpr (WithKinds) {
        if (kinds.parameterCount() > 0) {
            precedence.beginRun(n, console.subLevel.data(), console.subIndependent.data(), in.subs);
            incomingB = incomingSceneIsB(console);
        }
    }
    for (int i = 0; i < n; ++i) {
        const double levelA = values::single((100 - console.faderPosition(i)) * kPercentToDmx);
        const double levelB = values::single((100 - console.faderPosition(n + i)) * kPercentToDmx);
        const double x = in.ownPosition ? values::single(in.ownPosition[i] / 255.0) : in.x;
        const double cross = std::floor(x * levelB + (1 - x) * levelA);
        const std::int16_t* row = console.subChannelRow(i);
        if constexpr (!WithKinds) {
            value[std::size_t(i)] = std::uint8_t(dimmerValue(cross, submasterShare(in, i, row, true), in.g));
            continue;
        }
        const ChannelKind kind = kinds.kindAt(i);
        const SubmasterShare share = submasterShare(in, i, row, kind != ChannelKind::Parameter);
        int out = 0;
        switch (kind) {
        case ChannelKind::Dimmer:
            out = console.blackout ? 0 : dimmerValue(cross, share, in.g);
            break;
        case ChannelKind::NonDim: {
            const ChannelKindSetting& setting = kinds.settingAt(i);
            const bool dark = console.blackout && !setting.staysOnInBlackout;
            out = dark ? 0 : nonDimValue(cross, share, thresholdLevel(setting.threshold));
            break;
        }
        case ChannelKind::Parameter: {
            const int scene = parameterSceneValue(cross, levelA, levelB, kinds.settingAt(i).snap, incomingB);
            out = parameterValue(scene, precedence.noteScene(i, scene), share, row, precedence);
            break;
        }
        }
        value[std::size_t(i)] = std::uint8_t(out);
    }
}

} // namespace

void mixLevels(Console& console)
{
    std::array<std::uint8_t, Console::kChannelIndexes> value{};
    const ChannelKinds& kinds = console.channelKinds();
    if (console.blackout && !kinds.anyOutlivesBlackout()) {
        writePatchedSlots(console, value, true);
        return;
    }
    if (!console.blackout)
        colourReadouts(console);
    const RunInputs in = runInputs(console);
    if (kinds.allDimmers())
        mixChannels<false>(console, in, value);
    else
        mixChannels<true>(console, in, value);
    writePatchedSlots(console, value, false);
}
