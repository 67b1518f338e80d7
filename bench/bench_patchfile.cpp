#include "engine/Console.h"
#include "patch/SoftPatch.h"
#include "support/ScriptedDialogs.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
// A full patch of 512 rows, every DMX channel on some fader, as the operator would save it.
struct PatchRig {
    QTemporaryDir dir;
    Console console;
    ScriptedDialogs dialogs;
    SoftPatch soft{console, dialogs, [] { return QStringLiteral("14.03.2024 21:26:53"); }};
    QString path = dir.filePath("bench.patch");

    PatchRig()
    {
        console.setNumChannels(512);
        for (int row = 1; row <= 512; ++row)
            soft.setFaderText(row, QString::number((row * 7) % 512 + 1));
        soft.savePatchFile(path);
    }
};

void BM_LoadPatch(benchmark::State& state)
{
    PatchRig rig;
    for (auto _ : state) {
        const bool loaded = rig.soft.loadPatch(rig.path);
        benchmark::DoNotOptimize(loaded);
    }
    if (!rig.dialogs.messages.isEmpty())
        state.SkipWithError("the patch did not load");
}
BENCHMARK(BM_LoadPatch)->Unit(benchmark::kMillisecond);

void BM_SavePatch(benchmark::State& state)
{
    PatchRig rig;
    for (auto _ : state) {
        const bool saved = rig.soft.savePatchFile(rig.path);
        benchmark::DoNotOptimize(saved);
    }
    if (!rig.dialogs.messages.isEmpty())
        state.SkipWithError("the patch was not saved");
}
BENCHMARK(BM_SavePatch)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
