#include "WidgetBenchmarkMain.h"
#include "engine/ChannelOutput.h"
#include "engine/Console.h"
#include "engine/StagePlan.h"
#include "plan/PlanCanvas.h"
#include "plan/PlanWindow.h"
#include "support/FakePrinter.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <ctime>
#include <benchmark/benchmark.h>

namespace {

// Counts paint events and the pixels they cover, to show what a frame really drew.
class PaintMeter : public QObject {
public:
    long paints = 0;
    long long pixels = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                pixels += qint64(r.width()) * r.height();
        }
        return false;
    }
};

void processEvents()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// The plan window of a 512-channel console over a 4000 x 3000 venue picture, 1366 x 768 as on a
// laptop, every channel's output known to it.
struct PlanRig {
    explicit PlanRig(bool picture)
    {
        console.setNumChannels(512);
        console.resetFaderBank();
        console.resetPatch();
        if (picture) {
            QImage venue(4000, 3000, QImage::Format_RGB32);
            venue.fill(QColor(90, 90, 100));
            for (int y = 0; y < 3000; y += 100)
                for (int x = 0; x < 4000; ++x)
                    venue.setPixel(x, y, 0xFF202020);
            const QString path = dir.filePath(QStringLiteral("venue.png"));
            venue.save(path);
            console.stagePlan().setPicture(path);
        }
        window = std::make_unique<PlanWindow>(console, dialogs, printer, PlanWindow::Hooks{});
        window->resize(1366, 768);
        window->show();
        processEvents();
        window->canvas()->installEventFilter(&meter);
    }
    void report(benchmark::State& state) const
    {
        state.counters["paints_per_iteration"] = double(meter.paints) / double(state.iterations());
        state.counters["pixels_per_iteration"] = double(meter.pixels) / double(state.iterations());
    }
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    FakePrinter printer;
    Console console;
    std::unique_ptr<PlanWindow> window;
    PaintMeter meter;
};

// One display frame of a fade: the levels the plan is given and the repaint they ask for.
void frame(PlanRig& rig, const std::vector<std::uint8_t>& levels)
{
    rig.window->canvas()->showLevels(levels);
    processEvents();
}

// Every one of the 512 symbols glows at a new level in every frame (a fade of the whole rig).
void BM_PlanFrame_AllSymbolsChanging(benchmark::State& state)
{
    PlanRig rig(state.range(0) != 0);
    std::vector<std::uint8_t> levels(512, 0);
    int step = 0;
    for (auto _ : state) {
        ++step;
        for (std::size_t i = 0; i < levels.size(); ++i)
            levels[i] = std::uint8_t((step * 3 + i) & 0xFF);
        frame(rig, levels);
    }
    rig.report(state);
}

// Eight channels fade, the rest stand: only their symbols are drawn again.
void BM_PlanFrame_EightSymbolsChanging(benchmark::State& state)
{
    PlanRig rig(state.range(0) != 0);
    std::vector<std::uint8_t> levels(512, 128);
    int step = 0;
    for (auto _ : state) {
        ++step;
        for (std::size_t i = 0; i < 8; ++i)
            levels[i * 61] = std::uint8_t(step & 0xFF);
        frame(rig, levels);
    }
    rig.report(state);
}

// Nothing changes: what an output tick costs the plan while the stage stands still.
void BM_PlanFrame_NothingChanging(benchmark::State& state)
{
    PlanRig rig(state.range(0) != 0);
    const std::vector<std::uint8_t> levels(512, 77);
    frame(rig, levels);
    for (auto _ : state)
        frame(rig, levels);
    rig.report(state);
}

// The mixer run with the plan following it through its display frame, as the console runs it.
void BM_MixerRunWithPlan_GrandMasterMoving(benchmark::State& state)
{
    PlanRig rig(true);
    for (int i = 0; i < 512; ++i)
        rig.console.setFaderPosition(i, 0);
    int step = 0;
    for (auto _ : state) {
        rig.console.setGrandMaster((++step & 1) ? 128 : 0);
        rig.console.updateLevels();
        processEvents();
    }
    rig.report(state);
}

// A 20 s fade of all 512 channels from out to full, drawn at 60 display frames a second (1200
// frames); with the argument 1 every channel is a little ahead of the one before, so the glow steps
// of the channels fall into different frames (the worst case), with 0 they move together. The
// counter core_percent is the plan's CPU time over the fade's 20 s.
void BM_PlanFade20s(benchmark::State& state)
{
    PlanRig rig(true);
    const bool staggered = state.range(0) != 0;
    std::vector<std::uint8_t> levels(512, 0);
    constexpr int kFrames = 20 * 60;
    double cpuSeconds = 0;
    for (auto _ : state) {
        const std::clock_t start = std::clock();
        for (int f = 0; f <= kFrames; ++f) {
            for (std::size_t i = 0; i < levels.size(); ++i) {
                const int ahead = staggered ? int(i % 5) : 0;
                levels[i] = std::uint8_t(std::min(255, f * 255 / kFrames + ahead));
            }
            frame(rig, levels);
        }
        cpuSeconds += double(std::clock() - start) / CLOCKS_PER_SEC;
    }
    state.counters["core_percent"] = cpuSeconds / double(state.iterations()) / 20.0 * 100.0;
    rig.report(state);
}

} // namespace

BENCHMARK(BM_PlanFade20s)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// Argument: 1 over the 4000 x 3000 picture, 0 on a plain background.
BENCHMARK(BM_PlanFrame_AllSymbolsChanging)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlanFrame_EightSymbolsChanging)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlanFrame_NothingChanging)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MixerRunWithPlan_GrandMasterMoving)->Unit(benchmark::kMicrosecond);

LW_WIDGET_BENCHMARK_MAIN()
