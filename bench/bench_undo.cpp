// Undo and redo on a large show (512 channels, 1,000 cues): what one step costs in time (recording
// over a cue, typing into a cell, and taking either back), and what a full history of a hundred
// steps holds in memory, counted by the steps and measured as resident memory.
#include "ResidentMemory.h"
#include "LargeCueRows.h"
#include "CoreBenchmarkMain.h"
#include "engine/Console.h"
#include "engine/CueTable.h"
#include "engine/CueTableModel.h"
#include "support/RecordingOutput.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kChannels = 512;
constexpr int kCues = 1000;

// The large show with a model over its cue table, as the cue list window has, and Scene A up.
struct LargeShow {
    LargeShow()
    {
        loadLargeCueTable(console, output, kCues, kChannels);
        for (int c = 0; c < kChannels; ++c)
            console.setFaderPosition(c, (c * 29) % 101);
    }
    RecordingOutput output;
    Console console;
    CueTableModel model{console.cueTable()};
};

// Records Scene A over cue 500 (a row of 515 cells), then undoes and redoes it.
void BM_RecordOverCueThenUndoRedo(benchmark::State& state)
{
    LargeShow show;
    CueTable& table = show.console.cueTable();
    EditHistory& history = show.console.showHistory();
    for (auto _ : state) {
        table.recordCue(QStringLiteral("A"), QStringLiteral("500"), QString(), QString());
        history.undo();
        history.redo();
    }
    state.counters["steps"] = history.count();
}
BENCHMARK(BM_RecordOverCueThenUndoRedo)->Unit(benchmark::kMicrosecond);

// Records a new cue into the middle of the table (the sort moves it into place), then undoes it.
void BM_RecordNewCueThenUndo(benchmark::State& state)
{
    LargeShow show;
    CueTable& table = show.console.cueTable();
    EditHistory& history = show.console.showHistory();
    for (auto _ : state) {
        table.recordCue(QStringLiteral("A"), QStringLiteral("500.5"), QString(), QString());
        history.undo();
    }
}
BENCHMARK(BM_RecordNewCueThenUndo)->Unit(benchmark::kMicrosecond);

// Three keys typed into one level cell (one step), then that step undone.
void BM_TypeIntoCellThenUndo(benchmark::State& state)
{
    LargeShow show;
    CueTable& table = show.console.cueTable();
    EditHistory& history = show.console.showHistory();
    for (auto _ : state) {
        history.seal();
        table.editCell(500, 300, QStringLiteral("1"));
        table.editCell(500, 300, QStringLiteral("12"));
        table.editCell(500, 300, QStringLiteral("123"));
        history.undo();
    }
}
BENCHMARK(BM_TypeIntoCellThenUndo)->Unit(benchmark::kMicrosecond);

// A full history: a hundred cues recorded over (the largest step an edit makes: the row before
// and after), then a hundred more so that the oldest are dropped. Counters: the bytes the steps
// say they hold, and the growth of resident memory over the show without a history.
void BM_HundredStepsOfWholeCueRows(benchmark::State& state)
{
    for (auto _ : state) {
        LargeShow show;
        CueTable& table = show.console.cueTable();
        const long before = residentKiB();
        for (int i = 0; i < 200; ++i) {
            show.console.setFaderPosition(i % kChannels, i % 101);
            table.recordCue(QStringLiteral("A"), QString::number(1 + (i * 7) % kCues), QString(), QString());
        }
        const long after = residentKiB();
        const EditHistory& history = show.console.showHistory();
        state.counters["steps"] = history.count();
        state.counters["historyKiB"] = double(history.bytes()) / 1024.0;
        state.counters["residentGrowthKiB"] = double(after - before);
    }
}
BENCHMARK(BM_HundredStepsOfWholeCueRows)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

LW_CORE_BENCHMARK_MAIN();
