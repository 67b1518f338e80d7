// The printed listings: building the patch listings' lines for all 512 DMX channels (the work done
// when Print is chosen in the patch window), and a cue listing of 1,000 cues over 512 channels
// laid out and written as a PDF file through QPrinter, from building its lines to the closed file.
#include "LargeCueRows.h"
#include "WidgetBenchmarkMain.h"
#include "engine/Console.h"
#include "engine/CueTable.h"
#include "patch/PatchListing.h"
#include "patch/PatchListings.h"
#include "platform/gui/QtPrinter.h"
#include "playback/CueListing.h"
#include "support/RecordingOutput.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kChannels = 512;
constexpr int kCues = 1000;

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

void BM_CueListingToPdf(benchmark::State& state)
{
    RecordingOutput output;
    Console console;
    console.setOutputRouting(&output);
    console.setNumChannels(kChannels);
    console.cueTable().resetCueTable();
    console.cueTable().replaceRows(largeCueRows(kCues, kChannels));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cues.pdf"));
    QtPrinter printer;
    for (auto _ : state) {
        const PrintDocument document =
            CueListing(console.cueTable(), kChannels).document(QStringLiteral("Cue Listing"));
        if (!printer.printToPdf(document, path))
            state.SkipWithError("the PDF could not be written");
    }
    state.counters["pdf_kB"] = double(QFileInfo(path).size()) / 1024;
}
BENCHMARK(BM_CueListingToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

LW_WIDGET_BENCHMARK_MAIN();
