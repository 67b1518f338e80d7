#include "CoreBenchmarkMain.h"
#include "FullConsole.h"
#include "command/CommandLine.h"
#include "engine/Console.h"
#include "engine/OutputRouting.h"
#include "platform/SteadyClock.h"
#include "platform/devices/LibloOscServer.h"
#include "platform/devices/OscDatagram.h"
#include "playback/RunConsole.h"
#include "remote/IgnoredMessageLog.h"
#include "remote/OscControl.h"
#include "submasters/SubmasterBank.h"
#include "support/ScriptedDialogs.h"
#include "windows/RemoteActionRunner.h"
#include "windows/RemoteCommandTarget.h"
#include "windows/RemoteStateReader.h"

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

// The output layer as the mixer sees it: notes when the finished frame is handed over.
class TimedOutput : public OutputRouting {
public:
    void sendOutput() override
    {
        ++frames;
        lastFrameAt = Steady::now();
    }
    void openOutputDevice() override {}
    void closeOutputDevice() override {}
    void startOutputTick() override {}
    long frames = 0;
    Steady::time_point lastFrameAt;
};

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

// The console of 512 channels and 256 submasters behind the real OSC server on loopback, taking
// messages as the window thread does: a bounded batch per wake-up, the batch's actions run (one
// mixer run), the feedback to one subscribed client sent, another wake-up posted while more wait.
struct Rig {
    static constexpr std::size_t kBatch = 256;

    Rig()
    {
        loadFullConsole(console);
        console.setOutputRouting(&output);
        console.resetPatch();
        submasters.buildColumns(20000);
        submasters.layout(10545);
        control.setChannelCount(console.numChannels());
        control.setSubmasterCount(console.numSubmasters);
        QString error;
        if (!server.start(0, false, {}, error))
            qFatal("OSC server: %s", qPrintable(error));
        server.setArrivalHandler([this] { drain(); });
        // A tablet that asked for feedback (its answers go to a port nobody reads).
        control.receive({OscControl::kFeedbackPath, {}, QStringLiteral("127.0.0.1"), 9});
        sendFeedback();
    }

    void drain()
    {
        bool more = false;
        const std::vector<OscMessage> batch = server.takeReceived(kBatch, more);
        deepestInbox = std::max(deepestInbox, batch.size() + (more ? 1 : 0));
        RemoteActions actions;
        for (const OscMessage& message : batch) {
            const RemoteActions some = control.receive(message);
            actions.insert(actions.end(), some.begin(), some.end());
        }
        received += long(batch.size());
        runner.run(actions);
        sendFeedback();
        if (more) {
            ++backlogWakeUps;
            QMetaObject::invokeMethod(
                qApp, [this] { drain(); }, Qt::QueuedConnection);
        }
    }

    void sendFeedback()
    {
        for (const OscMessage& reply : control.feedback(reader.read()))
            server.send(reply);
    }

    Console console;
    TimedOutput output;
    SteadyClock clock;
    ScriptedDialogs dialogs;
    RunConsole run{console, clock, dialogs};
    SubmasterBank submasters{console, dialogs};
    RemoteCommandTarget commandTarget{console, run, submasters, dialogs};
    CommandLine commands{commandTarget};
    RemoteActionRunner runner{console, run, submasters, commands};
    RemoteStateReader reader{console, run};
    IgnoredMessageLog log{clock, {}};
    OscControl control{log};
    LibloOscServer server;
    std::size_t deepestInbox = 0; // the most messages waiting at one wake-up (more than a batch: kBatch + 1)
    long backlogWakeUps = 0;
    long received = 0;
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
    Sender sender(rig.server.boundPort());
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
    long dropped = 0;
    const double quietGapMs = quietTickGapMs(2000); // the same timer without messages, for comparison
    for (auto _ : state) {
        std::atomic<bool> done{false};
        std::thread producer([&] {
            Sender sender(rig.server.boundPort());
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
            dropped += long(rig.server.takeDropped());
            if (done && rig.received + dropped >= kPerSecond * kSeconds)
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
    state.counters["received"] = double(rig.received);
    state.counters["dropped"] = double(dropped);
    state.counters["lost"] = double(kPerSecond * kSeconds - rig.received - dropped);
    state.counters["deepest_inbox"] = double(rig.deepestInbox);
    state.counters["backlog_wakeups"] = double(rig.backlogWakeUps);
    state.counters["largest_tick_gap_ms"] = largestGapMs;
    state.counters["quiet_tick_gap_ms"] = quietGapMs;
}

} // namespace

BENCHMARK(BM_DatagramToFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Flood1000PerSecondFor10s)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

LW_CORE_BENCHMARK_MAIN()
