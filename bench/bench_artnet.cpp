#include "SomeLevels.h"
#include "output/ArtNetPackets.h"
#include "output/OpenDmxDriver.h"
#include "support/ManualClock.h"
#include "support/ManualMicroTimer.h"
#include "support/RecordingDeviceOutputView.h"
#include "support/RecordingFtdi.h"
#include "support/ScriptedDialogs.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

void artDmxPacket(benchmark::State& state)
{
    const auto levels = someLevels();
    for (auto _ : state) {
        QByteArray packet = artnet::artDmxPacket(levels.data(), 0);
        benchmark::DoNotOptimize(packet.constData());
    }
}
BENCHMARK(artDmxPacket);

// One mixer run's staging for the Open DMX USB, with the output monitor's device-output line on
// (the hex text of 512 slots) or off.
void openDmxStaging(benchmark::State& state)
{
    RecordingFtdi ftdi;
    ScriptedDialogs dialogs;
    ManualClock clock;
    ManualMicroTimer timer;
    RecordingDeviceOutputView view;
    view.on = state.range(0) != 0;
    OpenDmxDriver driver(ftdi, dialogs, clock, timer);
    driver.setDeviceOutputView(&view);
    const auto levels = someLevels();
    for (auto _ : state) {
        driver.takeFrame(levels);
        benchmark::DoNotOptimize(view.line.constData());
    }
}
BENCHMARK(openDmxStaging)->Arg(0)->ArgName("deviceOutputOn")->Arg(1);

} // namespace

BENCHMARK_MAIN();
