#include "IdleCpu.h"
#include "WidgetBenchmarkMain.h"
#include "engine/Console.h"
#include "output/OutputDispatch.h"
#include "windows/OutputMonitorWindow.h"

#include <QAction>
#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kSeconds = 4;

// A console of 512 channels standing still, the monitor shown, the 50 ms output tick running with
// no device: the share of one core the process takes over a few seconds of event loop.
void idle(benchmark::State& state, bool numeric)
{
    Console console;
    console.setNumChannels(512);
    console.resetFaderBank();
    for (int i = 0; i < 512; i += 3)
        console.setFaderPosition(i, 40); // some light on stage, none of it moving
    OutputDispatch dispatch(console);
    console.setOutputRouting(&dispatch);
    OutputMonitorWindow monitor(console);
    monitor.show();
    if (numeric)
        monitor.findChild<QAction*>(QStringLiteral("mnuNumeric"))->trigger();
    console.updateLevels();
    QCoreApplication::processEvents();

    int runs = 0;
    QObject::connect(&console, &Console::levelsUpdated, [&runs] { ++runs; });
    double share = 0;
    for (auto _ : state) {
        const IdleShare idle = measureIdleWithOutputTick(dispatch, kSeconds);
        share = idle.percentOfOneCore();
        state.SetIterationTime(idle.wallSeconds);
        std::printf("idle (%s): %.3f s CPU over %.3f s wall = %.2f %% of one core, %d mixer runs\n",
                    numeric ? "numeric" : "bar graph", idle.cpuSeconds, idle.wallSeconds, share, runs);
    }
    state.counters["cpu_percent_of_one_core"] = share;
    state.counters["mixer_runs"] = runs;
}

void BM_IdleWithMonitor_Bargraph(benchmark::State& state) { idle(state, false); }
void BM_IdleWithMonitor_Numeric(benchmark::State& state) { idle(state, true); }

} // namespace

BENCHMARK(BM_IdleWithMonitor_Bargraph)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleWithMonitor_Numeric)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

LW_WIDGET_BENCHMARK_MAIN()
