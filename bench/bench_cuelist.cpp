// The cue list window over a large table (1,000 cues of 512 channels), shown offscreen: picking a
// cue, editing a level cell, moving on with Enter, scrolling both ways, opening the window, and
// the grid's refill when the whole table is replaced (as a show load does). Every step ends by
// running the pending events, which paints what the step made dirty, so the figures are what the
// user waits for; BM_FullRepaint is the cost of painting the whole visible grid once.
#include "LargeCueRows.h"
#include "WidgetBenchmarkMain.h"
#include "engine/Console.h"
#include "engine/CueTable.h"
#include "engine/ShowCommands.h"
#include "engine/ShowFile.h"
#include "platform/gui/FixedColumnTableView.h"
#include "playback/CueListWindow.h"
#include "support/FakePlatform.h"
#include "support/RecordingOutput.h"

#include <QApplication>
#include <QScrollBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>

namespace {

constexpr int kChannels = 512;
constexpr int kCues = 1000;

struct LargeCueList {
    LargeCueList() { loadLargeCueTable(console, output, kCues, kChannels); }
    std::unique_ptr<CueListWindow> openWindow()
    {
        auto window = std::make_unique<CueListWindow>(console, shows, fakes.platform());
        window->move(0, 0);
        window->resize(1280, 800);
        window->show();
        QCoreApplication::processEvents();
        return window;
    }
    // What the event loop does after a handler: layout and paint whatever became dirty.
    static void flush()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    RecordingOutput output;
    Console console;
    FakePlatform fakes;
    ShowCommands shows{console, fakes.dialogs};
};

LargeCueList& large()
{
    static LargeCueList instance;
    return instance;
}

void BM_OpenWindow(benchmark::State& state)
{
    for (auto _ : state) {
        auto window = large().openWindow();
        benchmark::DoNotOptimize(window.get());
    }
}
BENCHMARK(BM_OpenWindow)->Unit(benchmark::kMillisecond);

void BM_FullRepaint(benchmark::State& state)
{
    auto window = large().openWindow();
    for (auto _ : state) {
        window->grid()->viewport()->repaint();
        window->grid()->fixedColumnView()->viewport()->repaint();
    }
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMicrosecond);

// A click on a cue number far down: the grid scrolls to it, it turns yellow, the status line shows it.
void BM_PickCue(benchmark::State& state)
{
    auto window = large().openWindow();
    CueListController& controller = window->controller();
    std::mt19937 random(1);
    for (auto _ : state) {
        const int row = 1 + int(random() % kCues);
        controller.moveCurrentCell(row, 0);
        controller.clickCell(row, 0);
        window->grid()->scrollTo(window->grid()->model()->index(row - 1, 0));
        LargeCueList::flush();
    }
}
BENCHMARK(BM_PickCue)->Unit(benchmark::kMicrosecond);

// A click on a level cell anywhere (the grid jumps there); and, timed apart, a typed level and
// Enter to the next cell (the level check runs) on a cell in the middle of the grid, as when
// working along a cue.
void BM_ClickCell(benchmark::State& state)
{
    auto window = large().openWindow();
    CueListController& controller = window->controller();
    std::mt19937 random(2);
    for (auto _ : state) {
        const int row = 1 + int(random() % kCues);
        const int column = 3 + int(random() % (kChannels - 1));
        controller.moveCurrentCell(row, column);
        controller.clickCell(row, column);
        LargeCueList::flush();
    }
}
BENCHMARK(BM_ClickCell)->Unit(benchmark::kMicrosecond);

void BM_EditCell(benchmark::State& state)
{
    auto window = large().openWindow();
    CueListController& controller = window->controller();
    std::mt19937 random(5);
    for (auto _ : state) {
        state.PauseTiming();
        const int row = 1 + int(random() % kCues);
        const int column = 3 + int(random() % (kChannels - 1));
        controller.moveCurrentCell(row, column);
        controller.clickCell(row, column);
        window->grid()->scrollTo(window->grid()->model()->index(row - 1, column),
                                 QAbstractItemView::PositionAtCenter);
        LargeCueList::flush();
        state.ResumeTiming();
        controller.editorTextEdited(QString::number(random() % 101));
        LargeCueList::flush();
        controller.keyReleased(Qt::Key_Return);
        LargeCueList::flush();
    }
}
BENCHMARK(BM_EditCell)->Unit(benchmark::kMicrosecond);

void BM_ScrollDown(benchmark::State& state)
{
    auto window = large().openWindow();
    QScrollBar* bar = window->grid()->verticalScrollBar();
    std::mt19937 random(3);
    for (auto _ : state) {
        bar->setValue(int(random() % unsigned(bar->maximum() + 1)));
        LargeCueList::flush();
    }
}
BENCHMARK(BM_ScrollDown)->Unit(benchmark::kMicrosecond);

void BM_ScrollAcross(benchmark::State& state)
{
    auto window = large().openWindow();
    QScrollBar* bar = window->grid()->horizontalScrollBar();
    std::mt19937 random(4);
    for (auto _ : state) {
        bar->setValue(int(random() % unsigned(bar->maximum() + 1)));
        LargeCueList::flush();
    }
}
BENCHMARK(BM_ScrollAcross)->Unit(benchmark::kMicrosecond);

// The whole table replaced under an open window, as a show load does: model reset, column widths
// and the fixed column laid out again, one repaint.
void BM_RefillOpenWindow(benchmark::State& state)
{
    auto window = large().openWindow();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<CueTable::Row> rows = largeCueRows(kCues, kChannels);
        state.ResumeTiming();
        large().console.cueTable().replaceRows(std::move(rows));
        LargeCueList::flush();
    }
}
BENCHMARK(BM_RefillOpenWindow)->Unit(benchmark::kMillisecond);

// A whole show load (512 channels, 256 submasters, 1,000 cues) under an open window, painted.
void BM_LoadShowOpenWindow(benchmark::State& state)
{
    LargeCueList& show = large();
    show.console.numSubmasters = 256;
    for (int j = 0; j < 256; ++j)
        show.console.subCue[std::size_t(j)] = j % 2 ? j * 3 + 1 : 0.5;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("large.shw"));
    QString reason;
    if (!ShowFile::save(show.console, path, QStringLiteral("today"), reason)) {
        state.SkipWithError("the show could not be saved");
        return;
    }
    auto window = show.openWindow();
    for (auto _ : state) {
        if (ShowFile::load(show.console, path).outcome != ShowLoadResult::Outcome::Loaded) {
            state.SkipWithError("the show did not load");
            return;
        }
        LargeCueList::flush();
    }
}
BENCHMARK(BM_LoadShowOpenWindow)->Unit(benchmark::kMillisecond);

} // namespace

LW_WIDGET_BENCHMARK_MAIN()
