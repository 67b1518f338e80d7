#include "engine/Console.h"

#include <benchmark/benchmark.h>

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

void runMixer(benchmark::State& state, int subs, int independentEvery)
{
    Console console;
    loadConsole(console, subs, independentEvery);
    for (auto _ : state) {
        console.updateLevels();
        benchmark::DoNotOptimize(console.dmxOut.data());
        benchmark::ClobberMemory();
    }
}

void BM_Mixer512Channels256Submasters(benchmark::State& state) { runMixer(state, 256, 0); }
void BM_Mixer512Channels256SubmastersIndependentEvery4th(benchmark::State& state) { runMixer(state, 256, 4); }
void BM_Mixer512Channels256SubmastersAllIndependent(benchmark::State& state) { runMixer(state, 256, 1); }
void BM_Mixer512Channels16Submasters(benchmark::State& state) { runMixer(state, 16, 0); }
void BM_Mixer512ChannelsNoSubmasters(benchmark::State& state) { runMixer(state, 0, 0); }

} // namespace

BENCHMARK(BM_Mixer512Channels256Submasters)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mixer512Channels256SubmastersIndependentEvery4th)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mixer512Channels256SubmastersAllIndependent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mixer512Channels16Submasters)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mixer512ChannelsNoSubmasters)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
