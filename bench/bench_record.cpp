// A record through the web remote with a large cue table: a device sends "R<n>" over a real
// loopback socket and the window thread serves it until the cue is in the table. Reported are the
// wall time from send to the cue being there and the window thread's CPU time for it (the test
// device runs on the same thread, so its few microseconds are included). Arg: cues in the table
// before the records, 10 or 13,000, of 48 channels; the cue numbers recorded fall all over it.
// BM_RecordInTable is the cue table's own share, without the socket.
#include "CoreBenchmarkMain.h"
#include "LargeCueRows.h"
#include "support/ManualClock.h"
#include "support/RawWebSocket.h"
#include "support/RecordingOutput.h"
#include "support/WebRemoteRig.h"
#include "webremote/WebRemoteHub.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>

namespace {

constexpr int kChannels = 48;

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Cue numbers spread over 1..cues, each one not in the table yet ("417.0003").
QString cueNumberFor(std::int64_t iteration, int cues)
{
    const std::int64_t whole = (iteration * 7919) % std::max(cues, 1) + 1;
    return QStringLiteral("%1.%2").arg(whole).arg(1 + iteration / std::max(cues, 1), 4, 10, QLatin1Char('0'));
}

void BM_RecordThroughTheRemote(benchmark::State& state)
{
    const int cues = int(state.range(0));
    WebRemoteRig<ManualClock> rig;
    RecordingOutput output;
    loadLargeCueTable(rig.console, output, cues, kChannels);
    if (!rig.turnOn().isEmpty()) {
        state.SkipWithError("the web remote did not start");
        return;
    }
    RawWebSocket device(QHostAddress::LocalHost, rig.web.port());
    device.send("{'type':'hello'}");
    if (device.waitFor("welcome").isEmpty()) {
        state.SkipWithError("the device was not admitted");
        return;
    }
    CueTable& table = rig.console.cueTable();
    double cpu = 0;
    std::int64_t i = 0;
    for (auto _ : state) {
        // A second apart on the console's clock: within the five records a second a device has.
        rig.clock.advance(1000);
        const int before = table.rowCount();
        const QByteArray message =
            "{\"type\":\"command\",\"line\":\"R" + cueNumberFor(i++, cues).toLatin1() + "\"}";
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = threadCpuSeconds();
        device.send(message);
        while (table.rowCount() == before) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(3)) {
                const QByteArray said = device.received.isEmpty() ? "nothing" : device.received.last();
                state.SkipWithError(("no record came of " + message + ", the console said " + said).constData());
                return;
            }
        }
        cpu += threadCpuSeconds() - cpuStart;
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        device.received.clear();
    }
    state.counters["cpu_us"] = benchmark::Counter(cpu * 1e6 / double(state.iterations()));
    state.counters["cues_after"] = table.rowCount();
}

void BM_RecordInTable(benchmark::State& state)
{
    const int cues = int(state.range(0));
    RecordingOutput output;
    Console console;
    loadLargeCueTable(console, output, cues, kChannels);
    std::int64_t i = 0;
    for (auto _ : state)
        console.cueTable().recordCue(QStringLiteral("A"), cueNumberFor(i++, cues), QString(), QString());
}

} // namespace

BENCHMARK(BM_RecordThroughTheRemote)
    ->Arg(10)
    ->Arg(13000)
    ->Iterations(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecordInTable)->Arg(10)->Arg(13000)->Iterations(2000)->Unit(benchmark::kMicrosecond);

LW_CORE_BENCHMARK_MAIN()
