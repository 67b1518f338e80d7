#include "CoreBenchmarkMain.h"
#include "FullConsole.h"
#include "engine/Console.h"
#include "engine/CueTable.h"
#include "output/OutputDispatch.h"
#include "output/OutputDriver.h"
#include "platform/SteadyClock.h"
#include "playback/RunConsole.h"
#include "playback/SplitFade.h"
#include "support/ManualClock.h"
#include "support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>

namespace {

// 512 channels, both scenes part-way up; with `submasters` of them in use, each holding a level on
// every channel (256: the heaviest mix; 0: the lightest, where the timing's own work shows most).
void loadConsole(Console& console, int submasters)
{
    loadFullConsole(console);
    console.numSubmasters = submasters;
}

// One fade tick of the run console, every 10 ms of its clock, on a fade whose crossfader (and so
// every channel) moves at every tick: `fade` is the fade time box, a plain "2.55" or a split one.
// A fade that ends is started again, the other way.
void fadeTick(benchmark::State& state, const QString& fade)
{
    Console console;
    ManualClock clock;
    ScriptedDialogs dialogs;
    RunConsole run(console, clock, dialogs);
    loadConsole(console, int(state.range(0)));
    run.setFadeTimeText(fade);
    run.go();
    std::int64_t ticks = 0;
    for (auto _ : state) {
        clock.advance(10);
        run.tick();
        benchmark::DoNotOptimize(console.dmxOut.data());
        if (!run.fadeRunning())
            run.go();
        ++ticks;
    }
    state.counters["ticks"] = double(ticks);
}

void BM_FadeTickPlain512(benchmark::State& state)
{
    fadeTick(state, QStringLiteral("2.55"));
}
// Rising channels 2.55 s, falling 3.5 s after a 0.5 s delay: each channel on its own course.
void BM_FadeTickSplit512(benchmark::State& state)
{
    fadeTick(state, QStringLiteral("2.55/3.5 d0/0.5"));
}

// The work of one tick of a Go where every one of the 512 channels has a time and a delay of its
// own (no two alike), then one mixer run; beside it the plain tick's work: the crossfader set,
// then one mixer run. Both measured the same way in this one benchmark.
void BM_TickEachChannelOwnTimeAndDelay(benchmark::State& state)
{
    const bool split = state.range(1) != 0;
    Console console;
    loadConsole(console, int(state.range(0)));
    std::vector<SplitFade::Channel> channels;
    for (int i = 0; i < 512; ++i)
        channels.push_back({std::uint8_t(i % 7), 13 * (i % 41), 1000 + 37 * i});
    const SplitFade fade(true, channels);
    console.channelCrossfadeOn = split;
    std::int64_t elapsed = 0;
    for (auto _ : state) {
        elapsed = (elapsed + 10) % 20000;
        if (split)
            fade.fill(elapsed, console.channelCrossfade.data(), console.numChannels());
        console.setCrossfader(int(elapsed * 255 / 20000));
        console.updateLevels();
        benchmark::DoNotOptimize(console.dmxOut.data());
    }
}

// The output device: a DMX USB Pro as the dispatch sees it (it wants a frame on every 50 ms tick);
// notes the largest gap between two frames it is handed.
class GapDriver : public OutputDriver {
public:
    void open() override {}
    void close() override {}
    bool needsTick() const override { return true; }
    void takeFrame(const DmxFrame&) override
    {
        if (clock.isValid())
            largestGapMs = std::max(largestGapMs, double(clock.nsecsElapsed()) / 1e6);
        clock.start();
        ++frames;
    }
    QElapsedTimer clock;
    double largestGapMs = 0;
    long frames = 0;
};

// Three cues that cut (fade 0, argument 0) or fade in 0.1 s (argument 1) and follow each other after
// 0.1 s, the last linking back to the first, on the real clock and timers for a few seconds: how
// many steps the chase made, and the largest gap between two frames to the device (one output
// period is 50 ms). Argument 2 runs no chase: the output tick's own gaps, the baseline, measured
// the same way on the same machine.
void BM_FollowLoopKeepsFramesOnTime(benchmark::State& state)
{
    constexpr int kSeconds = 3;
    const QString fade = state.range(0) == 0 ? QStringLiteral("0 f0.1") : QStringLiteral("0.1 f0.1");
    Console console;
    loadConsole(console, 16);
    console.cueTable().resetCueTable();
    std::vector<CueTable::Row> rows;
    for (int cue = 1; cue <= 3; ++cue) {
        std::vector<QString> cells{QString::number(cue), cue == 3 ? fade + QStringLiteral(" >1") : fade,
                                   QStringLiteral("Step %1").arg(cue)};
        for (int c = 0; c < 512; ++c)
            cells.push_back(QString::number((c + 37 * cue) % 101));
        rows.push_back({cells, false});
    }
    console.cueTable().replaceRows(rows);
    console.deviceType = QStringLiteral("Gaps");
    OutputDispatch output(console);
    GapDriver device;
    output.registerDriver(console.deviceType, &device);
    console.setOutputRouting(&output);
    SteadyClock clock;
    ScriptedDialogs dialogs;
    RunConsole run(console, clock, dialogs);
    console.cueTable().loadSceneA(QStringLiteral("1"));
    console.cueTable().loadSceneB(QStringLiteral("2"));
    int gos = 0;
    QObject::connect(&run, &RunConsole::fadeRunningChanged, [&gos](bool running) { gos += running; });

    for (auto _ : state) {
        output.startOutputTick();
        QCoreApplication::processEvents();
        device.largestGapMs = 0;
        device.clock.invalidate();
        device.frames = 0;
        gos = 0;
        QElapsedTimer wall;
        wall.start();
        if (state.range(0) != 2)
            run.go();
        QEventLoop loop;
        QTimer::singleShot(kSeconds * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        const double seconds = double(wall.nsecsElapsed()) / 1e9;
        const int steps = gos;
        run.back(); // ends the chase
        output.stopOutputTick();
        state.SetIterationTime(seconds);
        state.counters["steps_per_s"] = steps / seconds;
        state.counters["frames_per_s"] = double(device.frames) / seconds;
        state.counters["largest_frame_gap_ms"] = device.largestGapMs;
        const QString what =
            state.range(0) == 2 ? QStringLiteral("no chase") : QStringLiteral("follow loop \"%1\"").arg(fade);
        std::printf("%s: %.1f steps/s, %.1f frames/s, largest gap between frames %.2f ms\n", qPrintable(what),
                    steps / seconds, double(device.frames) / seconds, device.largestGapMs);
    }
}

} // namespace

BENCHMARK(BM_FadeTickPlain512)->Arg(0)->Arg(16)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FadeTickSplit512)->Arg(0)->Arg(16)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickEachChannelOwnTimeAndDelay)
    ->ArgsProduct({{0, 16, 256}, {0, 1}})
    ->ArgNames({"submasters", "own_times"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FollowLoopKeepsFramesOnTime)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

LW_CORE_BENCHMARK_MAIN()
