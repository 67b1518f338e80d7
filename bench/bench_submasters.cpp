#include "IdleCpu.h"
#include "WidgetBenchmarkMain.h"
#include "engine/Console.h"
#include "output/OutputDispatch.h"
#include "submasters/SubmasterBank.h"
#include "submasters/SubmasterWindow.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QTabBar>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

// A screen of 1024 pixels at 15 twips a pixel (13 columns), and one wide enough for all 257.
constexpr double kScreen1024 = 15360;
constexpr double kWidestScreen = 257.0 * SubmasterBank::kColumnPitch;

// 512 channels, 256 submasters in use, each with a cue holding a level on every channel.
struct Stage {
    Stage()
    {
        console.setOutputRouting(&dispatch);
        console.setNumChannels(512);
        console.resetFaderBank();
        console.cueTable().resetCueTable();
        for (int i = 0; i < 2 * 512; i += 3)
            console.setFaderPosition(i, 40);
        console.numSubmasters = 256;
        for (int j = 0; j < 256; ++j)
            for (int c = 0; c < 512; ++c)
                console.subChannelLevel(c, j) = std::int16_t(1 + (c * 7 + j * 13) % 100);
    }
    Console console;
    OutputDispatch dispatch{console};
    ScriptedDialogs dialogs;
    SubmasterBank bank{console, dialogs};
};

// All Full, then All Zero, each ending with the mixed frame; the time is per press.
void allFullAndZero(benchmark::State& state, Stage& stage)
{
    bool full = true;
    for (auto _ : state) {
        if (full)
            stage.bank.allFull();
        else
            stage.bank.allZero();
        full = !full;
        benchmark::DoNotOptimize(stage.console.dmxOut.data());
    }
}

void BM_AllFull_Bank(benchmark::State& state)
{
    Stage stage;
    stage.bank.buildColumns(kScreen1024);
    stage.bank.layout(10545);
    allFullAndZero(state, stage);
}

// The same with the window open, so that every column's widgets follow.
void BM_AllFull_Window(benchmark::State& state, double screen)
{
    Stage stage;
    SubmasterWindow window(stage.bank, screen);
    window.show();
    QCoreApplication::processEvents();
    allFullAndZero(state, stage);
    state.counters["columns"] = stage.bank.columnCount();
}

// Page 1 and page 2 in turn through the tab strip, as a click does, including the repaint.
void BM_PageChange_Window(benchmark::State& state, double screen)
{
    Stage stage;
    SubmasterWindow window(stage.bank, screen);
    window.show();
    QCoreApplication::processEvents();
    auto* tabs = window.findChild<QTabBar*>(QStringLiteral("TabStrip1"));
    int page = 0;
    for (auto _ : state) {
        page = 1 - page;
        tabs->setCurrentIndex(page);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(stage.bank.pageOffset());
    }
    state.counters["columns"] = stage.bank.columnCount();
}

// Building the window: the columns for the screen, then its first layout when shown.
void BM_WindowBuild(benchmark::State& state, double screen)
{
    Stage stage;
    for (auto _ : state) {
        auto window = std::make_unique<SubmasterWindow>(stage.bank, screen);
        window->show();
        QCoreApplication::processEvents();
    }
    state.counters["columns"] = stage.bank.columnCount();
}

// The window open on a console standing still, the 50 ms output tick running with no device:
// the share of one core the process takes over a few seconds of event loop.
void BM_IdleWithSubmasterWindow(benchmark::State& state)
{
    constexpr int kSeconds = 4;
    Stage stage;
    SubmasterWindow window(stage.bank);
    window.show();
    stage.bank.allFull();
    QCoreApplication::processEvents();
    double share = 0;
    for (auto _ : state) {
        stage.dispatch.startOutputTick();
        const IdleShare idle = measureIdle(kSeconds);
        stage.dispatch.stopOutputTick();
        share = idle.percentOfOneCore();
        state.SetIterationTime(idle.wallSeconds);
        std::printf(
            "idle (submaster window, %d columns): %.3f s CPU over %.3f s wall = %.2f %% of one core\n",
            stage.bank.columnCount(), idle.cpuSeconds, idle.wallSeconds, share);
    }
    state.counters["cpu_percent_of_one_core"] = share;
}

} // namespace

BENCHMARK(BM_AllFull_Bank)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AllFull_Window, screen1024, kScreen1024)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AllFull_Window, columns257, kWidestScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PageChange_Window, screen1024, kScreen1024)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PageChange_Window, columns257, kWidestScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WindowBuild, screen1024, kScreen1024)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WindowBuild, columns257, kWidestScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleWithSubmasterWindow)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

LW_WIDGET_BENCHMARK_MAIN()
