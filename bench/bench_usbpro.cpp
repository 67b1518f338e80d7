#include "output/HexText.h"
#include "engine/Console.h"
#include "engine/Values.h"
#include "output/UsbProMessages.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

std::array<std::uint8_t, 512> sampleLevels()
{
    std::array<std::uint8_t, 512> levels{};
    for (std::size_t i = 0; i < levels.size(); ++i)
        levels[i] = std::uint8_t(i * 37);
    return levels;
}

// One frame message into a fresh buffer (what a single send costs at most).
void BM_DmxFrameMessage(benchmark::State& state)
{
    const auto levels = sampleLevels();
    for (auto _ : state) {
        QByteArray frame = usbpro::dmxFrame(levels.data());
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_DmxFrameMessage);

// One frame message into the buffer the driver keeps between frames.
void BM_DmxFrameMessageReused(benchmark::State& state)
{
    const auto levels = sampleLevels();
    QByteArray frame;
    for (auto _ : state) {
        usbpro::buildDmxFrame(levels.data(), frame);
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_DmxFrameMessageReused);

// The output monitor's device-output line for one frame, built only while its view is on.
void BM_DeviceOutputLine(benchmark::State& state)
{
    const auto levels = sampleLevels();
    const QByteArray frame = usbpro::dmxFrame(levels.data());
    for (auto _ : state) {
        QString line = values::paddedForm(513) + QLatin1Char(':') + hexText(frame);
        benchmark::DoNotOptimize(line.data());
    }
}
BENCHMARK(BM_DeviceOutputLine);

} // namespace

BENCHMARK_MAIN();
