#include "CoreBenchmarkMain.h"
#include "FullConsole.h"
#include "TimedOutput.h"
#include "engine/Console.h"
#include "engine/OutputRouting.h"
#include "platform/SteadyClock.h"
#include "platform/devices/LibloOscServer.h"
#include "platform/devices/OscDatagram.h"
#include "playback/RunConsole.h"
#include "remote/OscControl.h"
#include "submasters/SubmasterBank.h"
#include "support/FakeMidiPorts.h"
#include "support/MemorySettings.h"
#include "support/ScriptedDialogs.h"
#include "windows/ShowControl.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Steady = std::chrono::steady_clock;

// A UDP sender of plain sockets, usable from any thread.
class Sender {
public:
    explicit Sender(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_DGRAM, 0))
    {
        to_.sin_family = AF_INET;
        to_.sin_port = htons(port);
        to_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    }
    ~Sender() { ::close(fd_); }
    void send(const QByteArray& datagram)
    {
        ::sendto(fd_, datagram.constData(), std::size_t(datagram.size()), 0,
                 reinterpret_cast<sockaddr*>(&to_), sizeof to_);
    }

private:
    int fd_;
    sockaddr_in to_{};
};

QByteArray channelMessage(int channel, double level)
{
    return osc_datagram::encode(
        {QStringLiteral("/lanternworks/chan/%1").arg(channel), {OscArgument::ofFloat(level)}, {}, 0});
}

// The real OSC server, watched: how many messages wait when the window thread takes them.
class WatchedOscServer : public OscServer {
public:
    bool start(std::uint16_t port, bool allowNetwork, const QString& allowedSenders, QString& error) override
    {
        return server.start(port, allowNetwork, allowedSenders, error);
    }
    void stop() override { server.stop(); }
    bool running() const override { return server.running(); }
    std::vector<OscMessage> takeReceived(std::size_t limit, bool& more) override
    {
        std::vector<OscMessage> taken = server.takeReceived(limit, more);
        received += long(taken.size());
        deepestInbox = std::max(deepestInbox, taken.size() + (more ? 1 : 0));
        backlogWakeUps += more ? 1 : 0;
        return taken;
    }
    std::size_t takeDropped() override
    {
        const std::size_t n = server.takeDropped();
        dropped += long(n);
        return n;
    }
    void send(const OscMessage& message) override { server.send(message); }
    void sendAll(const std::vector<OscMessage>& messages) override { server.sendAll(messages); }
    void setArrivalHandler(std::function<void()> handler) override
    {
        server.setArrivalHandler([this, handler = std::move(handler)] {
            const Steady::time_point start = Steady::now();
            if (handler)
                handler();
            slowestWakeUpMs = std::max(
                slowestWakeUpMs, std::chrono::duration<double, std::milli>(Steady::now() - start).count());
        });
    }

    LibloOscServer server;
    std::size_t deepestInbox = 0; // the most messages waiting at one take (a full batch and more: batch + 1)
    long backlogWakeUps = 0;      // takes that left messages for the next wake-up
    long received = 0;
    long dropped = 0;
    double slowestWakeUpMs = 0; // the window thread's work on one wake-up: the batch, its mix, its feedback
};

// The console of 512 channels and 256 submasters with show control as the program assembles it,
// OSC on over loopback, and a tablet subscribed to the feedback (its answers go to a port nobody
// reads).
struct Rig {
    Rig()
    {
        loadFullConsole(console);
        console.setOutputRouting(&output);
        console.resetPatch();
        ShowControlSettings settings;
        settings.oscEnabled = true;
        settings.oscPort = 0; // a free port
        const QStringList problems = showControl.apply(settings);
        if (!problems.isEmpty())
            qFatal("OSC: %s", qPrintable(problems.join(' ')));
        port = osc.server.boundPort();
        Sender(port).send(osc_datagram::encode(
            {OscControl::kFeedbackPath, {OscArgument::ofInt(1), OscArgument::ofInt(9)}, {}, 0}));
        while (osc.received == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        osc.received = 0;
    }

    Console console;
    TimedOutput output;
    SteadyClock clock;
    ScriptedDialogs dialogs;
    MemorySettings settings;
    FakeMidiPorts midi;
    WatchedOscServer osc;
    RunConsole run{console, clock, dialogs};
    SubmasterBank submasters{console, dialogs};
    ShowControl showControl{console, run, submasters, midi, osc, dialogs, settings, clock};
    std::uint16_t port = 0;
};

// A 10 ms timer on this thread (the fade tick's pace) that notes the largest gap between its ticks.
class TickWatch {
public:
    TickWatch()
    {
        tick_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick_, &QTimer::timeout, [this] {
            largestGapMs_ = std::max(largestGapMs_, sinceTick_.nsecsElapsed() / 1e6);
            sinceTick_.restart();
        });
        sinceTick_.start();
        tick_.start(10);
    }
    double largestGapMs() const { return largestGapMs_; }

private:
    QTimer tick_;
    QElapsedTimer sinceTick_;
    double largestGapMs_ = 0;
};

// How late the timer comes on this machine anyway: its largest gap over `ms` with nothing else to do.
double quietTickGapMs(int ms)
{
    TickWatch watch;
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return watch.largestGapMs();
}

// One channel level from a tablet: the datagram leaves a socket on this machine, the server's
// thread reads it, the window thread maps it, runs it through the console and mixes; timed to the
// moment the frame is handed to the output.
void BM_DatagramToFrame(benchmark::State& state)
{
    Rig rig;
    Sender sender(rig.port);
    std::vector<double> latenciesMs;
    int channel = 0;
    for (auto _ : state) {
        const long frames = rig.output.frames;
        const QByteArray datagram = channelMessage(channel % 512 + 1, (channel % 100) / 100.0);
        ++channel;
        const Steady::time_point sent = Steady::now();
        sender.send(datagram);
        while (rig.output.frames == frames)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double seconds = std::chrono::duration<double>(rig.output.lastFrameAt - sent).count();
        latenciesMs.push_back(seconds * 1000);
        state.SetIterationTime(seconds);
    }
    std::sort(latenciesMs.begin(), latenciesMs.end());
    if (!latenciesMs.empty()) {
        state.counters["p99_ms"] = latenciesMs[latenciesMs.size() * 99 / 100];
        state.counters["slowest_ms"] = latenciesMs.back();
    }
}

// A show controller sending 1 000 channel levels a second for 10 s while the window thread also
// runs a 10 ms timer (the fade tick's pace): the inbox must not grow and the timer must keep time.
void BM_Flood1000PerSecondFor10s(benchmark::State& state)
{
    constexpr int kPerSecond = 1000;
    constexpr int kSeconds = 10;
    Rig rig;
    double largestGapMs = 0;
    const double quietGapMs = quietTickGapMs(2000); // the same timer without messages, for comparison
    for (auto _ : state) {
        std::atomic<bool> done{false};
        std::thread producer([&] {
            Sender sender(rig.port);
            const Steady::time_point start = Steady::now();
            for (int i = 0; i < kPerSecond * kSeconds; ++i) {
                std::this_thread::sleep_until(start + std::chrono::microseconds(i * 1'000'000 / kPerSecond));
                sender.send(channelMessage(i % 512 + 1, (i % 101) / 100.0));
            }
            done = true;
        });
        const auto wallStart = Steady::now();
        TickWatch watch;
        QEventLoop loop;
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, [&] {
            if (done && rig.osc.received + rig.osc.dropped >= kPerSecond * kSeconds)
                loop.quit();
            if (done && Steady::now() - wallStart > std::chrono::seconds(kSeconds + 5))
                loop.quit(); // some were lost before the server read them (the kernel's socket buffer)
        });
        check.start(50);
        loop.exec();
        largestGapMs = watch.largestGapMs();
        producer.join();
        state.SetIterationTime(std::chrono::duration<double>(Steady::now() - wallStart).count());
    }
    state.counters["received"] = double(rig.osc.received);
    state.counters["dropped"] = double(rig.osc.dropped);
    state.counters["lost"] = double(kPerSecond * kSeconds - rig.osc.received - rig.osc.dropped);
    state.counters["deepest_inbox"] = double(rig.osc.deepestInbox);
    state.counters["backlog_wakeups"] = double(rig.osc.backlogWakeUps);
    state.counters["slowest_wakeup_ms"] = rig.osc.slowestWakeUpMs;
    state.counters["largest_tick_gap_ms"] = largestGapMs;
    state.counters["quiet_tick_gap_ms"] = quietGapMs;
}

} // namespace

BENCHMARK(BM_DatagramToFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Flood1000PerSecondFor10s)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

LW_CORE_BENCHMARK_MAIN()
