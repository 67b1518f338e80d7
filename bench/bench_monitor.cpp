#include "WidgetBenchmarkMain.h"
#include "engine/Console.h"
#include "windows/OutputMonitorWindow.h"
#include "windows/ProgBar.h"

#include <QAction>
#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

// Counts the paints of one widget, to show that the refresh really reached the screen.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Everything the event loop has for us: the monitor's queued refresh, then the repaint it asks for.
void processEvents()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

struct MonitorRig {
    MonitorRig()
    {
        console.setNumChannels(512);
        console.resetFaderBank();
        for (int i = 0; i < 512; ++i)
            console.setFaderPosition(i, 0); // Scene A full on every channel
        monitor = new OutputMonitorWindow(console);
        monitor->show();
        processEvents();
        monitor->findChild<ProgBar*>(QStringLiteral("ProgBar_0"))->installEventFilter(&counter);
    }
    ~MonitorRig() { delete monitor; }
    Console console;
    OutputMonitorWindow* monitor;
    PaintCounter counter;
};

// One fader moves: the mixer recomputes all 512 channels, one slot shows a new level.
void BM_MixerRunWithMonitor_OneFaderMoving(benchmark::State& state)
{
    MonitorRig rig;
    int step = 0;
    for (auto _ : state) {
        rig.console.setFaderPosition(0, (++step & 1) ? 30 : 0);
        rig.console.updateLevels();
        processEvents();
    }
    state.counters["slot1_paints_per_run"] = benchmark::Counter(double(rig.counter.paints) / double(state.iterations()));
}

// The grand master moves: every one of the 512 slots shows a new level.
void BM_MixerRunWithMonitor_AllSlotsChanging(benchmark::State& state)
{
    MonitorRig rig;
    int step = 0;
    for (auto _ : state) {
        rig.console.setGrandMaster((++step & 1) ? 128 : 0);
        rig.console.updateLevels();
        processEvents();
    }
    state.counters["slot1_paints_per_run"] = benchmark::Counter(double(rig.counter.paints) / double(state.iterations()));
}

// Nothing moves: what every output tick costs while the console stands still.
void BM_MixerRunWithMonitor_NothingMoving(benchmark::State& state)
{
    MonitorRig rig;
    for (auto _ : state) {
        rig.console.updateLevels();
        processEvents();
    }
}

// The numeric table, every slot changing.
void BM_MixerRunWithMonitor_NumericAllSlotsChanging(benchmark::State& state)
{
    MonitorRig rig;
    rig.monitor->findChild<QAction*>(QStringLiteral("mnuNumeric"))->trigger();
    rig.monitor->resize(rig.monitor->width(), 600);
    processEvents();
    int step = 0;
    for (auto _ : state) {
        rig.console.setGrandMaster((++step & 1) ? 128 : 0);
        rig.console.updateLevels();
        processEvents();
    }
}

} // namespace

BENCHMARK(BM_MixerRunWithMonitor_OneFaderMoving)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MixerRunWithMonitor_AllSlotsChanging)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MixerRunWithMonitor_NothingMoving)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MixerRunWithMonitor_NumericAllSlotsChanging)->Unit(benchmark::kMicrosecond);

LW_WIDGET_BENCHMARK_MAIN()
