#include "CoreBenchmarkMain.h"
#include "FullConsole.h"
#include "TimedOutput.h"
#include "IdleCpu.h"
#include "engine/Console.h"
#include "engine/OutputRouting.h"
#include "platform/SteadyClock.h"
#include "platform/web/QtWebRemoteServer.h"
#include "playback/RunConsole.h"
#include "submasters/SubmasterBank.h"
#include "support/MemorySettings.h"
#include "support/ScriptedDialogs.h"
#include "support/WebRemoteRig.h"
#include "webremote/WebPage.h"
#include "windows/WebRemote.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using Steady = std::chrono::steady_clock;

// Serves this thread's events until `done` (or a few seconds pass).
template <typename Done>
bool serveUntil(Done done)
{
    const auto until = Steady::now() + std::chrono::seconds(5);
    while (!done() && Steady::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// A device as small as a WebSocket client can be: a plain socket, the handshake, masked text
// frames out, whatever comes in read and dropped. It keeps no Qt objects, so that the process's
// memory grows by what the console keeps per device.
class RawDevice {
public:
    explicit RawDevice(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to);
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
        const QByteArray handshake = "GET /ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                     "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
        write(handshake);
    }
    ~RawDevice() { ::close(fd_); }

    // True once the server's answer to the handshake has come (serve the events meanwhile).
    bool upgraded()
    {
        drain();
        return upgraded_;
    }
    void sendText(const QByteArray& text)
    {
        QByteArray frame;
        frame.append(char(0x81));
        if (text.size() < 126) {
            frame.append(char(0x80 | text.size()));
        } else {
            frame.append(char(0x80 | 126));
            frame.append(char(text.size() >> 8));
            frame.append(char(text.size() & 0xFF));
        }
        const char mask[4] = {0x12, 0x34, 0x56, 0x78};
        frame.append(mask, 4);
        for (qsizetype i = 0; i < text.size(); ++i)
            frame.append(char(text[i] ^ mask[i % 4]));
        write(frame);
    }
    // Reads and drops what has come; returns how many bytes.
    long drain()
    {
        char buffer[65536];
        long total = 0;
        for (;;) {
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            if (!upgraded_ && QByteArray(buffer, int(n)).startsWith("HTTP/1.1 101"))
                upgraded_ = true;
            total += n;
        }
        received += total;
        return total;
    }
    long received = 0;

private:
    void write(const QByteArray& bytes) { ::send(fd_, bytes.constData(), std::size_t(bytes.size()), MSG_NOSIGNAL); }
    int fd_;
    bool upgraded_ = false;
};

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// The console of 512 channels with the web remote as the program assembles it, on this
// computer's loopback (no pairing), and `devices` devices connected and sent their first state.
struct Rig : WebRemoteRig<SteadyClock> {
    explicit Rig(int devices)
    {
        loadFullConsole(console);
        console.setOutputRouting(&output);
        if (const QString problem = turnOn(); !problem.isEmpty())
            qFatal("web remote: %s", qPrintable(problem));
        console.updateLevels();
        for (int i = 0; i < devices; ++i)
            connect();
    }
    RawDevice& connect()
    {
        clients.push_back(std::make_unique<RawDevice>(web.port()));
        RawDevice& device = *clients.back();
        serveUntil([&] { return device.upgraded(); });
        device.sendText("{\"type\":\"hello\"}");
        // Its first state (every level) has come.
        serveUntil([&] {
            device.drain();
            return device.received > 1500;
        });
        return device;
    }

    TimedOutput output;
    std::vector<std::unique_ptr<RawDevice>> clients;
};

// A press on the page (here a crossfader move, which mixes) to the frame handed to the output:
// the WebSocket message leaves a socket of its own, crosses loopback, and the window thread reads
// it, checks it, runs it and mixes 512 channels with 256 submasters.
void BM_PressToFrame(benchmark::State& state)
{
    Rig rig(1);
    RawDevice& device = *rig.clients.front();
    std::vector<double> latenciesMs;
    int i = 0;
    for (auto _ : state) {
        const long frames = rig.output.frames;
        const QByteArray press = QByteArray("{\"type\":\"xfade\",\"value\":") + QByteArray::number(i++ % 256) + "}";
        const Steady::time_point sent = Steady::now();
        device.sendText(press);
        while (rig.output.frames == frames)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double seconds = std::chrono::duration<double>(rig.output.lastFrameAt - sent).count();
        latenciesMs.push_back(seconds * 1000);
        state.SetIterationTime(seconds);
        // Within the allowance of messages a second, as a finger on a fader sends them.
        const auto next = sent + std::chrono::milliseconds(25);
        while (Steady::now() < next)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        device.drain();
    }
    std::sort(latenciesMs.begin(), latenciesMs.end());
    if (!latenciesMs.empty()) {
        state.counters["p50_ms"] = latenciesMs[latenciesMs.size() / 2];
        state.counters["p95_ms"] = latenciesMs[latenciesMs.size() * 95 / 100];
        state.counters["slowest_ms"] = latenciesMs.back();
    }
}

// Four devices connected and nothing changes: what the process takes of one core, without and with
// a mix every 50 ms (the output tick's pace: each mix makes the web remote look for changes).
void BM_IdleFourDevices(benchmark::State& state)
{
    Rig rig(4);
    const bool mixing = state.range(0) != 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { rig.console.updateLevels(); });
    if (mixing)
        tick.start(50);
    IdleShare idle;
    for (auto _ : state) {
        idle = measureIdle(5);
        state.SetIterationTime(idle.wallSeconds);
    }
    long sent = 0;
    for (auto& c : rig.clients)
        sent += c->drain();
    state.counters["percent_of_one_core"] = idle.percentOfOneCore();
    state.counters["bytes_sent_while_idle"] = double(sent);
}

// What the console keeps per connected device: the process's resident memory before and after 7
// more devices connect (8 in all, the most) and are sent their first state (of 512 channels).
void BM_MemoryPerDevice(benchmark::State& state)
{
    Rig rig(1);
    double perDeviceKb = 0;
    for (auto _ : state) {
        const long before = residentKb();
        for (int i = 0; i < 7; ++i)
            rig.connect();
        perDeviceKb = double(residentKb() - before) / 7;
        state.SetIterationTime(1);
    }
    state.counters["kB_per_device"] = perDeviceKb;
    state.counters["devices"] = double(rig.web.running() ? rig.clients.size() : 0);
}

} // namespace

BENCHMARK(BM_PressToFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_IdleFourDevices)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryPerDevice)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

LW_CORE_BENCHMARK_MAIN()
