#include "IdleCpu.h"
#include "WidgetBenchmarkMain.h"
#include "engine/Console.h"
#include "output/OutputDispatch.h"
#include "windows/OutputMonitorWindow.h"

#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kSeconds = 3;

// A crossfade of 512 channels that all change, stepped every 10 ms as the fade tick does, with the
// output monitor shown and no device: the share of one core, and how often the monitor redrew
// (at most once per 60 Hz display frame, however many steps came).
void BM_FadeWithMonitorShown(benchmark::State& state)
{
    Console console;
    console.setNumChannels(512);
    console.resetFaderBank();
    for (int i = 0; i < 512; ++i)
        console.setFaderPosition(512 + i, 0); // Scene B full, Scene A dark
    OutputDispatch dispatch(console);
    console.setOutputRouting(&dispatch);
    OutputMonitorWindow monitor(console);
    monitor.show();
    console.updateLevels();
    QCoreApplication::processEvents();

    int refreshes = 0;
    int steps = 0;
    QObject::connect(&monitor, &OutputMonitorWindow::refreshed, [&refreshes] { ++refreshes; });
    QTimer fadeTick;
    fadeTick.setTimerType(Qt::PreciseTimer);
    fadeTick.setInterval(10);
    QObject::connect(&fadeTick, &QTimer::timeout, [&] {
        console.setCrossfader((console.crossfader() + 1) % 256);
        console.updateLevels();
        ++steps;
    });
    for (auto _ : state) {
        fadeTick.start();
        const IdleShare run = measureIdleWithOutputTick(dispatch, kSeconds);
        fadeTick.stop();
        state.SetIterationTime(run.wallSeconds);
        state.counters["cpu_percent_of_one_core"] = run.percentOfOneCore();
        state.counters["fade_steps_per_s"] = steps / run.wallSeconds;
        state.counters["monitor_redraws_per_s"] = refreshes / run.wallSeconds;
        std::printf("fade: %.2f %% of one core, %.1f steps/s, %.1f monitor redraws/s\n", run.percentOfOneCore(),
                    steps / run.wallSeconds, refreshes / run.wallSeconds);
    }
}

} // namespace

BENCHMARK(BM_FadeWithMonitorShown)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

LW_WIDGET_BENCHMARK_MAIN()
