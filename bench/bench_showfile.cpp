// Loading and saving a large show (512 channels, 256 submasters, 1,000 cues) with the cue table's
// model attached, the cue operations a cue list user repeats, and the memory a reload costs.
#include "ResidentMemory.h"
#include "engine/Console.h"
#include "engine/CueTable.h"
#include "engine/CueTableModel.h"
#include "engine/ShowCommands.h"
#include "engine/ShowFile.h"
#include "support/RecordingOutput.h"
#include "support/ScriptedDialogs.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fstream>
#include <memory>
#include <set>
#include <string>

namespace {

constexpr int kChannels = 512;
constexpr int kSubmasters = 256;
constexpr int kCues = 1000;

// Bytes the cue table's cells hold: the cell array plus every distinct text buffer once (texts
// shared between cells, like the level texts, count once).
double tableStorageBytes(const CueTable& table)
{
    std::set<const QChar*> buffers;
    double bytes = 0;
    for (int r = 0; r <= table.rowCount(); ++r) {
        bytes += double(table.columnCount()) * sizeof(QString);
        for (int c = 0; c < table.columnCount(); ++c) {
            const QString& text = table.cell(r, c);
            if (!text.isEmpty() && buffers.insert(text.constData()).second)
                bytes += double(text.capacity()) * sizeof(QChar) + 16;
        }
    }
    return bytes;
}

// A console holding the large show, with a model over its cue table as the cue list window has.
struct LargeShow {
    LargeShow()
    {
        console.setOutputRouting(&output);
        console.setNumChannels(kChannels);
        console.cueTable().resetCueTable();
        model = std::make_unique<CueTableModel>(console.cueTable());
        console.showName = "Large";
        console.numSubmasters = kSubmasters;
        for (int j = 0; j < kSubmasters; ++j)
            console.subCue[std::size_t(j)] = j % 50 + 1;
        std::vector<CueTable::Row> rows;
        for (int cue = 1; cue <= kCues; ++cue) {
            CueTable::Row row;
            row.cells.resize(kChannels + 3);
            row.cells[0] = QString::number(cue);
            row.cells[1] = "2";
            row.cells[2] = QStringLiteral("Cue number %1").arg(cue);
            for (int c = 0; c < kChannels; ++c)
                row.cells[std::size_t(3 + c)] = CueTable::levelText((cue * 7 + c * 13) % 101);
            rows.push_back(std::move(row));
        }
        console.cueTable().replaceRows(std::move(rows));
        path = dir.filePath("large.shw");
        QString reason;
        ShowFile::save(console, path, "1/2/24 10:00:00", reason);
    }
    RecordingOutput output;
    Console console;
    std::unique_ptr<CueTableModel> model;
    QTemporaryDir dir;
    QString path;
};

void BM_SaveLargeShow(benchmark::State& state)
{
    LargeShow show;
    QString reason;
    for (auto _ : state)
        benchmark::DoNotOptimize(ShowFile::save(show.console, show.path, "1/2/24 10:00:00", reason));
    state.counters["file_KiB"] = double(QFile(show.path).size()) / 1024.0;
}
BENCHMARK(BM_SaveLargeShow)->Unit(benchmark::kMillisecond);

void BM_LoadLargeShow(benchmark::State& state)
{
    LargeShow show;
    ScriptedDialogs dialogs;
    ShowCommands commands(show.console, dialogs);
    for (auto _ : state)
        benchmark::DoNotOptimize(commands.loadShow(show.path));
    state.counters["rows"] = show.model->rowCount();
    state.counters["messages"] = double(dialogs.messages.size());
}
BENCHMARK(BM_LoadLargeShow)->Unit(benchmark::kMillisecond);

// Memory after the first load and after nine more loads of the same show: the process's resident
// size and the cue table's own storage.
void BM_ReloadMemory(benchmark::State& state)
{
    LargeShow show;
    ScriptedDialogs dialogs;
    ShowCommands commands(show.console, dialogs);
    for (auto _ : state) {
        for (int load = 1; load <= 40; ++load) {
            commands.loadShow(show.path);
            if (load == 1 || load == 2 || load == 10 || load == 40) {
                const std::string n = std::to_string(load);
                state.counters["rss_after_" + n + "_KiB"] = double(residentKiB());
                state.counters["table_after_" + n + "_KiB"] = tableStorageBytes(show.console.cueTable()) / 1024.0;
            }
        }
    }
}
BENCHMARK(BM_ReloadMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LoadCueIntoScene(benchmark::State& state)
{
    LargeShow show;
    int cue = 0;
    for (auto _ : state)
        show.console.cueTable().loadSceneB(QString::number(cue++ % kCues + 1));
}
BENCHMARK(BM_LoadCueIntoScene)->Unit(benchmark::kMicrosecond);

void BM_RecordLiveCue(benchmark::State& state)
{
    LargeShow show;
    for (auto _ : state)
        show.console.cueTable().recordCue("L", "500", "", "");
}
BENCHMARK(BM_RecordLiveCue)->Unit(benchmark::kMicrosecond);

// What a scrolled grid asks for one screenful (40 rows by 30 columns), and one cell edit.
void BM_ModelScreenfulAndEdit(benchmark::State& state)
{
    LargeShow show;
    int top = 0;
    for (auto _ : state) {
        for (int r = top; r < top + 40; ++r)
            for (int c = 0; c < 30; ++c)
                benchmark::DoNotOptimize(show.model->data(show.model->index(r, c)));
        show.model->setData(show.model->index(top, 5), QString::number(top % 100));
        top = (top + 40) % (kCues - 40);
    }
}
BENCHMARK(BM_ModelScreenfulAndEdit)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
