#include "CoreBenchmarkMain.h"
#include "LargeCueRows.h"
#include "engine/Console.h"
#include "engine/RecoveryWriter.h"
#include "engine/RollingBackups.h"
#include "engine/StartupRecovery.h"
#include "support/RecordingOutput.h"
#include "support/ScriptedDialogs.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

// The window thread's fade tick, every 10 ms, noting the largest gap between two ticks.
struct FadeTickWatch {
    FadeTickWatch()
    {
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(10);
        QObject::connect(&tick, &QTimer::timeout, [this] { lap(); });
    }
    void start()
    {
        tick.start();
        sinceTick.start();
    }
    void stop()
    {
        tick.stop();
        lap();
    }
    void lap()
    {
        largestGapNs = std::max(largestGapNs, sinceTick.nsecsElapsed());
        sinceTick.restart();
    }
    QTimer tick;
    QElapsedTimer sinceTick;
    qint64 largestGapNs = 0;
};

// A recovery copy of a show of 1,000 cues x 512 channels while a fade runs: the fade's 10 ms tick
// keeps firing on the window thread, and the copy is laid out between its ticks and written on a
// thread of its own. Reported: the longest piece of window-thread work of the copy
// (longest_step_ms, target <= 2 ms) and the largest gap between two fade ticks while the copy is
// made (largest_tick_gap_ms, target <= 20 ms). The time per iteration is the whole copy, wall time.
static void BM_RecoveryCopyDuringAFade(benchmark::State& state)
{
    QTemporaryDir folder;
    RecordingOutput output;
    Console console;
    console.setOutputRouting(&output);
    console.setNumChannels(512);
    console.cueTable().resetCueTable();
    console.cueTable().replaceRows(largeCueRows(1000, 512));
    RecoveryWriter writer(console, folder.path(), RecoveryWriter::Sources{});
    writer.setDelayMs(0);
    writer.begin();
    {
        QEventLoop marked;
        QObject::connect(&writer, &RecoveryWriter::passDone, &marked, &QEventLoop::quit);
        marked.exec();
    }

    FadeTickWatch fade;
    qint64 bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QEventLoop loop;
        QObject::connect(&writer, &RecoveryWriter::passDone, &loop, &QEventLoop::quit);
        fade.start();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        console.showChanged = true; // an edit: the copy starts at once (no delay here)
        loop.exec();
        state.PauseTiming();
        fade.stop();
        bytes = QFileInfo(folder.filePath(writer.marker().showCopy)).size();
        state.ResumeTiming();
    }
    state.counters["longest_step_ms"] = double(writer.longestStepNs()) / 1e6;
    state.counters["longest_step_cpu_ms"] = double(writer.longestStepCpuNs()) / 1e6;
    state.counters["largest_tick_gap_ms"] = double(fade.largestGapNs) / 1e6;
    state.counters["copy_MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_RecoveryCopyDuringAFade)->Unit(benchmark::kMillisecond)->Iterations(10);

// The same fade tick for as long as a copy takes, with no copy: the gaps a busy machine makes by
// itself, to read the figure above against.
static void BM_FadeTicksAlone(benchmark::State& state)
{
    FadeTickWatch fade;
    for (auto _ : state) {
        QEventLoop loop;
        QTimer::singleShot(500, &loop, &QEventLoop::quit);
        fade.start();
        loop.exec();
        fade.stop();
    }
    state.counters["largest_tick_gap_ms"] = double(fade.largestGapNs) / 1e6;
}
BENCHMARK(BM_FadeTicksAlone)->Unit(benchmark::kMillisecond)->Iterations(10);

// What start-up adds for recovery on the window thread: looking for markers of consoles that did
// not close (here a folder with ten markers of leftovers, more than a machine holds) and handing
// this console's own marker to the writer's thread; its writing and the normal end removing it are
// not timed.
static void BM_StartupMarkerCheck(benchmark::State& state)
{
    QTemporaryDir folder;
    RecordingOutput output;
    Console console;
    ScriptedDialogs dialogs;
    const RollingBackups backups(folder.filePath("backups"), 10);
    const QString recovery = folder.filePath("recovery");
    QDir().mkpath(recovery);
    for (int i = 0; i < 10; ++i) {
        QFile marker(recovery_files::markerPath(recovery, QCoreApplication::applicationPid() + 100000 + i));
        marker.open(QIODevice::WriteOnly);
        marker.write(
            QStringLiteral("pid=%1\nprocessStart=1\n").arg(QCoreApplication::applicationPid()).toUtf8());
    }
    for (auto _ : state) {
        StartupRecovery startup(recovery, backups, dialogs, {});
        RecoveryWriter writer(console, recovery, RecoveryWriter::Sources{});
        startup.findLeftovers();
        writer.begin();
        benchmark::DoNotOptimize(startup.hasLeftovers());
        state.PauseTiming();
        writer.end(false);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupMarkerCheck)->Unit(benchmark::kMillisecond);

LW_CORE_BENCHMARK_MAIN()
