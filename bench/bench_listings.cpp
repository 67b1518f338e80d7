// The printed listings: building the patch listings' lines for all 512 DMX channels (the work done
// when Print is chosen in the patch window), a cue listing of 1,000 cues over 512 channels built
// (the part of a print that stays on the window thread) and written as a PDF file through QPrinter,
// and the fade ticks while that listing prints: the largest gap between two ticks of a running fade
// from the Print command to the written file, for the console's way (the pages laid out on the
// printer's own thread) and, for comparison, with the pages laid out on the window thread.
#include "LargeCueRows.h"
#include "WidgetBenchmarkMain.h"
#include "engine/Console.h"
#include "engine/CueTable.h"
#include "patch/PatchListing.h"
#include "patch/PatchListings.h"
#include "platform/SteadyClock.h"
#include "platform/gui/PrintDocumentPainter.h"
#include "platform/gui/QtPrinter.h"
#include "playback/CueListing.h"
#include "playback/CueListingBuilder.h"
#include "playback/RunConsole.h"
#include "support/RecordingOutput.h"
#include "support/ScriptedDialogs.h"
#include "support/WaitForPrint.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <optional>

namespace {

constexpr int kChannels = 512;
constexpr int kCues = 1000;

struct LargeShow {
    LargeShow()
    {
        console.setOutputRouting(&output);
        console.setNumChannels(kChannels);
        console.cueTable().resetCueTable();
        console.cueTable().replaceRows(largeCueRows(kCues, kChannels));
    }
    PrintDocument listing() const
    {
        return CueListing(console.cueTable(), kChannels).document(QStringLiteral("Cue Listing"));
    }
    RecordingOutput output;
    Console console;
};

void BM_PatchListingLines512(benchmark::State& state)
{
    PatchListing listing; // the 1:1 listing of 512 rows
    for (auto _ : state) {
        const PrintDocument document =
            PatchListings(listing, QStringLiteral("SoftPatch"), QStringLiteral("Rig"), kChannels).document();
        benchmark::DoNotOptimize(document.steps().size());
    }
}
BENCHMARK(BM_PatchListingLines512)->Unit(benchmark::kMicrosecond);

void BM_CueListingDocument(benchmark::State& state)
{
    const LargeShow show;
    for (auto _ : state) {
        const PrintDocument document = show.listing();
        benchmark::DoNotOptimize(document.steps().size());
    }
}
BENCHMARK(BM_CueListingDocument)->Unit(benchmark::kMillisecond);

void BM_CueListingToPdf(benchmark::State& state)
{
    const LargeShow show;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cues.pdf"));
    QtPrinter printer;
    for (auto _ : state) {
        if (!printToPdfAndWait(printer, show.listing(), path))
            state.SkipWithError("the PDF could not be written");
    }
    state.counters["pdf_kB"] = double(QFileInfo(path).size()) / 1024;
}
BENCHMARK(BM_CueListingToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

// When the print command gave the window thread back.
std::chrono::steady_clock::time_point firstReturn;

// A fade of a minute runs on the real clock and its 10 ms timer while `print` is started; the
// largest gap between two fade ticks from the command to the end of the print is reported.
template <typename Print> void fadeTickGaps(benchmark::State& state, Print print)
{
    LargeShow show;
    SteadyClock clock;
    ScriptedDialogs dialogs;
    RunConsole run(show.console, clock, dialogs);
    show.console.fadeTimeText = QStringLiteral("60");
    QTimer* ticks = run.findChild<QTimer*>(QStringLiteral("Timer1"));
    using Steady = std::chrono::steady_clock;
    Steady::time_point last;
    double largestMs = 0, worstMs = 0, sumLargestMs = 0, commandMs = 0;
    firstReturn = {};
    int tickCount = 0;
    QObject::connect(ticks, &QTimer::timeout, [&] {
        const Steady::time_point now = Steady::now();
        largestMs = std::max(largestMs, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
        ++tickCount;
    });
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cues.pdf"));
    for (auto _ : state) {
        run.go();
        QEventLoop settle; // a few ticks before the command, so the gap before it counts
        QTimer::singleShot(50, &settle, &QEventLoop::quit);
        settle.exec();
        largestMs = 0;
        tickCount = 0;
        const Steady::time_point command = Steady::now();
        if (!print(show, path))
            state.SkipWithError("the PDF could not be written");
        commandMs =
            std::max(commandMs, std::chrono::duration<double, std::milli>(firstReturn - command).count());
        // One more tick after the end, so that a stall at the very end counts too.
        const int ticksAtEnd = tickCount;
        QEventLoop after;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (tickCount > ticksAtEnd)
                after.quit();
        });
        poll.start(1);
        after.exec();
        sumLargestMs += largestMs;
        worstMs = std::max(worstMs, largestMs);
        run.cut();
    }
    // The largest gap of all runs, and the mean of each run's largest.
    state.counters["largest_gap_ms"] = worstMs;
    state.counters["mean_largest_gap_ms"] =
        benchmark::Counter(sumLargestMs, benchmark::Counter::kAvgIterations);
    state.counters["ticks"] = tickCount;
    // How long the command itself held the window thread (building the listing, handing it over).
    state.counters["command_ms"] = commandMs;
}

void BM_FadeTickGapWhilePrintingToPdf(benchmark::State& state)
{
    QtPrinter printer;
    fadeTickGaps(state, [&](const LargeShow& show, const QString& path) {
        // As the cue list window prints: the listing made in slices, then handed to the printer.
        std::optional<bool> written;
        QEventLoop loop;
        CueListingBuilder::start(
            show.console.cueTable(), kChannels, QStringLiteral("Cue Listing"),
            [&](PrintDocument document) {
                printer.printToPdf(std::move(document), path, [&](bool ok) {
                    written = ok;
                    loop.quit();
                });
            },
            nullptr);
        firstReturn = std::chrono::steady_clock::now();
        loop.exec();
        return written.value_or(false);
    });
}
BENCHMARK(BM_FadeTickGapWhilePrintingToPdf)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The fade alone for as long, to tell the machine's own scheduling gaps from the print's.
void BM_FadeTickGapWithoutPrinting(benchmark::State& state)
{
    fadeTickGaps(state, [](const LargeShow&, const QString&) {
        firstReturn = std::chrono::steady_clock::now();
        QEventLoop wait;
        QTimer::singleShot(400, &wait, &QEventLoop::quit);
        wait.exec();
        return true;
    });
}
BENCHMARK(BM_FadeTickGapWithoutPrinting)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The same listing with its pages laid out on the window thread, as a print did before.
void BM_FadeTickGapPrintingOnTheWindowThread(benchmark::State& state)
{
    fadeTickGaps(state, [](const LargeShow& show, const QString& path) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        const bool written = PrintDocumentPainter::paint(show.listing(), printer);
        firstReturn = std::chrono::steady_clock::now();
        return written;
    });
}
BENCHMARK(BM_FadeTickGapPrintingOnTheWindowThread)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

} // namespace

LW_WIDGET_BENCHMARK_MAIN();
