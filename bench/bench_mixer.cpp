#include "engine/Console.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

// 512 channels with both scenes part-way up, the crossfader in the middle and `subs` submasters
// all up, each holding a level on every channel. `independentEvery` > 0 makes every n-th
// submaster independent.
void loadConsole(Console& console, int subs, int independentEvery)
{
    console.setNumChannels(512);
    console.resetFaderBank();
    for (int i = 0; i < 2 * 512; ++i)
        console.setFaderPosition(i, (i * 37) % 101);
    console.setCrossfader(100);
    console.setGrandMaster(20);
    console.numSubmasters = subs;
    for (int j = 0; j < subs; ++j) {
        console.subLevel[std::size_t(j)] = 1 + (j * 53) % 255;
        console.subIndependent[std::size_t(j)] = independentEvery > 0 && j % independentEvery == 0 ? 1 : 0;
        for (int c = 0; c < 512; ++c)
            console.subChannelLevel(c, j) = std::int16_t(1 + (c * 7 + j * 13) % 100);
    }
}

// A third of the channels Parameters (every third, every other one of them snapping) and a tenth
// Non-dims (those one past a multiple of ten that are not Parameters already), the rest Dimmers.
void mixKinds(Console& console)
{
    for (int c = 1; c <= 512; ++c) {
        if (c % 3 == 0)
            console.setChannelKinds(c, c, ChannelKindSetting::parameter(c % 2 == 0));
        else if (c % 10 == 1)
            console.setChannelKinds(c, c, ChannelKindSetting::nonDim(50, c % 20 == 1));
    }
}

void runMixer(benchmark::State& state, int subs, int independentEvery, bool kinds = false)
{
    Console console;
    loadConsole(console, subs, independentEvery);
    if (kinds)
        mixKinds(console);
    for (auto _ : state) {
        console.updateLevels();
        benchmark::DoNotOptimize(console.dmxOut.data());
        benchmark::ClobberMemory();
    }
}

void BM_Mixer512Channels256Submasters(benchmark::State& state)
{
    runMixer(state, 256, 0);
}
void BM_Mixer512Channels256SubmastersIndependentEvery4th(benchmark::State& state)
{
    runMixer(state, 256, 4);
}
void BM_Mixer512Channels256SubmastersAllIndependent(benchmark::State& state)
{
    runMixer(state, 256, 1);
}
void BM_Mixer512Channels16Submasters(benchmark::State& state)
{
    runMixer(state, 16, 0);
}
void BM_Mixer512ChannelsNoSubmasters(benchmark::State& state)
{
    runMixer(state, 0, 0);
}
// The same 256-submaster run with the kinds mixed: compare with BM_Mixer512Channels256Submasters.
void BM_Mixer512Channels256SubmastersMixedKinds(benchmark::State& state)
{
    runMixer(state, 256, 0, true);
}
// A show's mix between fade steps: 16 submasters all down but one independent, with the caches
// turned over by other work (64 MB read, more than the last-level cache) before each run, as the window
// thread's painting and sending do in the 70 ms between two steps of a 20 s fade.
void BM_Mixer512Channels16SubmastersOneIndependentColdCache(benchmark::State& state)
{
    Console console;
    loadConsole(console, 16, 0);
    for (int j = 0; j < 16; ++j)
        console.subLevel[std::size_t(j)] = 0;
    console.subIndependent[3] = 1;
    std::vector<std::uint8_t> other(64 * 1024 * 1024, 1);
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t k = 0; k < other.size(); k += 64)
            other[k] = std::uint8_t(other[k] + 1);
        benchmark::ClobberMemory();
        state.ResumeTiming();
        console.updateLevels();
        benchmark::DoNotOptimize(console.dmxOut.data());
        benchmark::ClobberMemory();
    }
}
void BM_Mixer512Channels256SubmastersMixedKindsInBlackout(benchmark::State& state)
{
    Console console;
    loadConsole(console, 256, 0);
    mixKinds(console);
    console.blackout = true;
    for (auto _ : state) {
        console.updateLevels();
        benchmark::DoNotOptimize(console.dmxOut.data());
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BM_Mixer512Channels256Submasters)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mixer512Channels256SubmastersIndependentEvery4th)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mixer512Channels256SubmastersAllIndependent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mixer512Channels16Submasters)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mixer512ChannelsNoSubmasters)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mixer512Channels16SubmastersOneIndependentColdCache)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mixer512Channels256SubmastersMixedKinds)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mixer512Channels256SubmastersMixedKindsInBlackout)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
