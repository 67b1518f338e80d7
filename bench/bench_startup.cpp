#include "WidgetBenchmarkMain.h"
#include "engine/Console.h"
#include "engine/ConsoleLifecycle.h"
#include "support/FakePlatform.h"
#include "support/RecordingOutput.h"
#include "windows/WindowSet.h"

#include <QApplication>
#include <benchmark/benchmark.h>

// Start-up to the first mixer run with 512 channels, offscreen: the window set opens the faders
// window, which runs startConsole (build the 1024 fader columns, place the windows, reset patch
// and submasters, open the output, mix once). Closing is not timed.
static void BM_StartupTo512ChannelsFirstMix(benchmark::State& state) {
    FakePlatform fake;
    fake.settings.values["numChannels"] = "512";
    RecordingOutput output;
    Console console;
    console.setOutputRouting(&output);
    WindowSet windows(console, fake.platform());
    ConsoleLifecycle lifecycle(console, fake.platform(), output, windows);
    windows.setLifecycle(&lifecycle);

    for (auto _ : state) {
        windows.openFadersWindow();
        benchmark::DoNotOptimize(console.dmxOut.data());
        state.PauseTiming();
        if (output.calls.last() != QLatin1String("send"))
            state.SkipWithError("start-up did not end with a mixer run");
        windows.closeFadersWindow();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        output.calls.clear();
        state.ResumeTiming();
    }
    state.counters["channels"] = console.numChannels();
}
BENCHMARK(BM_StartupTo512ChannelsFirstMix)->Unit(benchmark::kMillisecond)->Iterations(10);

LW_WIDGET_BENCHMARK_MAIN()
