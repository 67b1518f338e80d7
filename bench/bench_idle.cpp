#include "WidgetBenchmarkMain.h"
#include "engine/Console.h"
#include "output/OutputDispatch.h"
#include "windows/OutputMonitorWindow.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sys/resource.h>

namespace {

constexpr int kSeconds = 4;

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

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
        dispatch.startOutputTick();
        QEventLoop loop;
        QTimer::singleShot(kSeconds * 1000, &loop, &QEventLoop::quit);
        QElapsedTimer wall;
        const double cpuBefore = cpuSeconds();
        wall.start();
        loop.exec();
        const double cpu = cpuSeconds() - cpuBefore;
        const double elapsed = double(wall.nsecsElapsed()) / 1e9;
        dispatch.stopOutputTick();
        share = 100.0 * cpu / elapsed;
        state.SetIterationTime(elapsed);
        std::printf("idle (%s): %.3f s CPU over %.3f s wall = %.2f %% of one core, %d mixer runs\n",
                    numeric ? "numeric" : "bar graph", cpu, elapsed, share, runs);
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
