#include "FullConsole.h"
#include "IdleCpu.h"
#include "WidgetBenchmarkMain.h"
#include "engine/Console.h"
#include "output/OutputDispatch.h"
#include "playback/RunConsole.h"
#include "playback/RunConsoleWindow.h"
#include "support/ManualClock.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

// One fade tick of a fade of `fadeTime` seconds, ticking every 10 ms: the clock read, the crossfader
// from the elapsed time and, when it moved, one mixer run. In a very long fade the crossfader moves
// on few ticks; in a 2.55 s fade on every one. With the window, its slider and time label follow,
// and the event loop repaints it. A fade that ends is started again, the other way.
void fadeTick(benchmark::State& state, bool withWindow, const QString& fadeTime = QStringLiteral("100000"))
{
    Console console;
    ManualClock clock;
    ScriptedDialogs dialogs;
    RunConsole run(console, clock, dialogs);
    loadFullConsole(console);
    std::unique_ptr<RunConsoleWindow> window;
    if (withWindow) {
        window = std::make_unique<RunConsoleWindow>(run, console);
        window->show();
        QCoreApplication::processEvents();
    }
    run.setFadeTimeText(fadeTime);
    run.go();
    for (auto _ : state) {
        clock.advance(10);
        run.tick();
        if (withWindow)
            QCoreApplication::processEvents();
        benchmark::DoNotOptimize(console.dmxOut.data());
        if (!run.fadeRunning())
            run.go();
    }
}

void BM_FadeTick512Channels256Submasters(benchmark::State& state)
{
    fadeTick(state, false);
}
void BM_FadeTick512Channels256SubmastersWindowShown(benchmark::State& state)
{
    fadeTick(state, true);
}
void BM_FadeTickMovingTheCrossfader512Channels256Submasters(benchmark::State& state)
{
    fadeTick(state, false, QStringLiteral("2.55"));
}
void BM_FadeTickMovingTheCrossfader512Channels256SubmastersWindowShown(benchmark::State& state)
{
    fadeTick(state, true, QStringLiteral("2.55"));
}

// The run console window open on a 512-channel console, no fade running, the 50 ms output tick
// mixing with no device: the share of one core the process takes over a few seconds.
void BM_IdleWithRunConsoleWindow(benchmark::State& state)
{
    constexpr int kSeconds = 4;
    Console console;
    ManualClock clock;
    ScriptedDialogs dialogs;
    RunConsole run(console, clock, dialogs);
    loadFullConsole(console);
    console.numSubmasters = 16;
    OutputDispatch dispatch(console);
    console.setOutputRouting(&dispatch);
    RunConsoleWindow window(run, console);
    window.show();
    console.updateLevels();
    QCoreApplication::processEvents();

    double share = 0;
    for (auto _ : state) {
        const IdleShare idle = measureIdleWithOutputTick(dispatch, kSeconds);
        share = idle.percentOfOneCore();
        state.SetIterationTime(idle.wallSeconds);
        std::printf("idle with the run console: %.3f s CPU over %.3f s wall = %.2f %% of one core\n",
                    idle.cpuSeconds, idle.wallSeconds, share);
    }
    state.counters["cpu_percent_of_one_core"] = share;
}

} // namespace

BENCHMARK(BM_FadeTick512Channels256Submasters)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FadeTick512Channels256SubmastersWindowShown)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FadeTickMovingTheCrossfader512Channels256Submasters)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FadeTickMovingTheCrossfader512Channels256SubmastersWindowShown)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleWithRunConsoleWindow)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

LW_WIDGET_BENCHMARK_MAIN()
