#include "CoreBenchmarkMain.h"
#include "engine/Console.h"
#include "output/OpenDmxDriver.h"
#include "output/OpenDmxLink.h"
#include "output/OutputDispatch.h"
#include "platform/FtdiDevice.h"
#include "platform/SteadyClock.h"
#include "platform/SteadyMicroTimer.h"
#include "support/RecordingDeviceOutputView.h"
#include "support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kSlotWrite = std::chrono::milliseconds(23); // 513 bytes at 250 kbit/s, about

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// An Open DMX USB at the real device's pace: the slot write takes 23 ms, every other call next to
// nothing. Notes when each frame began (its break) and when its slots were written, with slot 1.
class PacedFtdi : public FtdiDevice {
public:
    struct Written {
        Clock::time_point at;
        std::uint8_t slot1;
    };

    int openFirst() override { return 0; }
    int reset() override { return 0; }
    int setBaudRate(int) override { return 0; }
    int setDataCharacteristics(int, int, Parity) override { return 0; }
    int disableFlowControl() override { return 0; }
    int clearRts() override { return 0; }
    int purge(Buffer) override { return 0; }
    int breakOn() override
    {
        const std::lock_guard lock(mutex_);
        breaks_.push_back(Clock::now());
        return 0;
    }
    int breakOff() override { return 0; }
    int write(const std::uint8_t* data, int count) override
    {
        if (count != kDmxSlots)
            return 0;
        std::this_thread::sleep_for(kSlotWrite);
        const std::lock_guard lock(mutex_);
        written_.push_back({Clock::now(), data[0]});
        wrote_.notify_all();
        return 0;
    }
    int close() override { return 0; }

    std::vector<Clock::time_point> breaks() const
    {
        const std::lock_guard lock(mutex_);
        return breaks_;
    }
    // Waits until slots with slot 1 at `level` were written after `since`; when that was.
    Clock::time_point waitForSlot1(std::uint8_t level, Clock::time_point since)
    {
        std::unique_lock lock(mutex_);
        Clock::time_point at;
        wrote_.wait(lock, [&] {
            for (auto it = written_.rbegin(); it != written_.rend() && it->at >= since; ++it)
                if (it->slot1 == level) {
                    at = it->at;
                    return true;
                }
            return false;
        });
        return at;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable wrote_;
    std::vector<Clock::time_point> breaks_;
    std::vector<Written> written_;
};

// A console of 512 channels with light on stage, sending to the Open DMX USB.
struct Rig {
    Console console;
    OutputDispatch dispatch{console};
    PacedFtdi ftdi;
    ScriptedDialogs dialogs;
    SteadyClock clock;
    SteadyMicroTimer timer;
    RecordingDeviceOutputView view; // the monitor's "Device Output" view on
    OpenDmxDriver driver{ftdi, dialogs, clock, timer};

    Rig()
    {
        console.setNumChannels(512);
        console.resetFaderBank();
        console.resetPatch();
        for (int i = 0; i < 512; i += 3)
            console.setFaderPosition(i, 40);
        console.setOutputRouting(&dispatch);
        console.deviceType = QString::fromLatin1(kOpenDmxUsb);
        dispatch.registerDriver(QString::fromLatin1(kOpenDmxUsb), &driver);
        driver.setDeviceOutputView(&view);
    }
};

// The window thread's share of one output tick: mixer, frame handover, the driver's tick work
// (reports, the monitor's device-output line and frame rate). The frames go out meanwhile.
void windowThreadTick(benchmark::State& state)
{
    Rig rig;
    rig.driver.setRealTimeOutput(true);
    rig.dispatch.openOutputDevice();
    rig.dispatch.stopOutputTick(); // ticks come from this loop
    for (auto _ : state)
        rig.dispatch.runOutputTick();
    rig.dispatch.closeOutputDevice();
    state.counters["fps"] = rig.driver.measuredFramesPerSecond();
}
BENCHMARK(windowThreadTick)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// For comparison, the same tick with the frame written on the window thread, as before the
// output thread: mixer, break, mark after break, start code and slots.
void windowThreadTickWritingTheFrame(benchmark::State& state)
{
    Rig rig;
    OpenDmxLink link(rig.ftdi, rig.timer);
    for (auto _ : state) {
        rig.console.updateLevels();
        rig.dispatch.flushOutput();
        link.sendFrame(frameOf(rig.console), DmxTiming());
    }
}
BENCHMARK(windowThreadTickWritingTheFrame)->Unit(benchmark::kMillisecond)->Iterations(40);

// The window thread does nothing for 200 ms (a big grid refill, a dialog): the largest gap
// between two frames (break to break) in that time, against the mean gap and the frame period.
// With a slot write of 23 ms the frames come a little slower than the period: the next break
// waits for the chip's transmit buffer to empty after the write.
void largestGapWhileTheWindowThreadIsBusy(benchmark::State& state)
{
    Rig rig;
    rig.driver.setRealTimeOutput(state.range(0) != 0);
    rig.driver.initOpenDmx();
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // settled
    double largestMs = 0, sumMs = 0;
    int gaps = 0;
    for (auto _ : state) {
        const Clock::time_point from = Clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const Clock::time_point to = Clock::now();
        const auto breaks = rig.ftdi.breaks();
        // The gaps that end within the busy time, the one across its start included.
        for (std::size_t i = 1; i < breaks.size(); ++i)
            if (breaks[i] >= from && breaks[i] <= to) {
                const double gap = msBetween(breaks[i - 1], breaks[i]);
                largestMs = std::max(largestMs, gap);
                sumMs += gap;
                ++gaps;
            }
    }
    const bool realTime = rig.driver.outputThreadRealTime();
    rig.driver.closeOpenDmx();
    state.counters["largest_gap_ms"] = largestMs;
    state.counters["mean_gap_ms"] = gaps ? sumMs / gaps : 0;
    state.counters["frame_period_ms"] = double(rig.driver.timing().framePeriodUs()) / 1000.0;
    state.counters["real_time"] = realTime ? 1 : 0;
}
// Normal scheduling, and real-time scheduling as the program asks for it (granted to root or
// under a real-time limit only: the counter says whether it was).
BENCHMARK(largestGapWhileTheWindowThreadIsBusy)
    ->ArgName("realTime")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// A level handed over at a random moment of the frame cycle: the time until the device has been
// given slots carrying it (iteration time), with the largest in frame periods.
void levelChangeReachesTheDevice(benchmark::State& state)
{
    Rig rig;
    rig.driver.setRealTimeOutput(state.range(0) != 0);
    rig.driver.initOpenDmx();
    std::mt19937 random(12);
    std::uniform_int_distribution<int> phaseUs(0, 40'000);
    std::uint8_t level = 0;
    double largestMs = 0;
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::microseconds(phaseUs(random)));
        level = std::uint8_t(level % 250 + 1);
        DmxFrame frame{};
        frame[0] = level;
        const Clock::time_point handedOver = Clock::now();
        rig.driver.takeFrame(frame);
        const Clock::time_point arrived = rig.ftdi.waitForSlot1(level, handedOver);
        const double ms = msBetween(handedOver, arrived);
        largestMs = std::max(largestMs, ms);
        state.SetIterationTime(ms / 1000.0);
    }
    rig.driver.closeOpenDmx();
    state.counters["largest_ms"] = largestMs;
    state.counters["largest_in_periods"] = largestMs * 1000.0 / double(rig.driver.timing().framePeriodUs());
}
BENCHMARK(levelChangeReachesTheDevice)
    ->ArgName("realTime")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(60);

} // namespace

// The output thread's reports are queued to the window thread.
LW_CORE_BENCHMARK_MAIN()
