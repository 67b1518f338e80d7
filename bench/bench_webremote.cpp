#include "CoreBenchmarkMain.h"
#include "IdleCpu.h"
#include "ResidentMemory.h"
#include "WebRemoteBenchRig.h"
#include "platform/web/QtWebRemoteServer.h"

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

// An attacker holding every place but the device's: 31 WebSockets from three addresses, never
// admitted, each sending a ping every 200 ms (as much as the server lets a socket that is not
// admitted send for long) and opened again whenever the server lets one go.
class Siege {
public:
    static constexpr int kSockets = QtWebRemoteServer::kMostConnections - 1;

    explicit Siege(std::uint16_t port) : port_(port)
    {
        for (int i = 0; i < kSockets; ++i)
            peers_.push_back(open(i));
        serveUntil([&] {
            keepUp();
            return std::all_of(peers_.begin(), peers_.end(), [](auto& p) { return p->upgraded(); });
        });
    }
    void keepUp()
    {
        const auto now = Steady::now();
        for (int i = 0; i < kSockets; ++i) {
            Peer& peer = *peers_[std::size_t(i)];
            if (peer.closed()) {
                peers_[std::size_t(i)] = open(i);
                ++reopened;
            } else if (peer.upgraded() && now - peer.lastPing > std::chrono::milliseconds(200)) {
                peer.send(RawWebPeer::frame("ping", 0x9));
                peer.lastPing = now;
            }
            peer.received.clear();
        }
    }
    long reopened = 0;

private:
    struct Peer : RawWebPeer {
        using RawWebPeer::RawWebPeer;
        Steady::time_point lastPing;
    };
    std::unique_ptr<Peer> open(int i)
    {
        auto peer = std::make_unique<Peer>(port_, i < 12 ? "127.0.0.2" : i < 24 ? "127.0.0.3" : "127.0.0.4");
        peer->send(RawWebPeer::upgradeRequest());
        return peer;
    }
    std::uint16_t port_;
    std::vector<std::unique_ptr<Peer>> peers_;
};

// A press on the page (here a crossfader move, which mixes) to the frame handed to the output:
// the WebSocket message leaves a socket of its own, crosses loopback, and the window thread reads
// it, checks it, runs it and mixes 512 channels with 256 submasters.
// With an argument of 1, an attacker holds every other place meanwhile (Siege).
void BM_PressToFrame(benchmark::State& state)
{
    Rig rig(1);
    RawDevice& device = *rig.clients.front();
    std::unique_ptr<Siege> siege = state.range(0) ? std::make_unique<Siege>(rig.web.port()) : nullptr;
    std::vector<double> latenciesMs;
    int i = 0;
    for (auto _ : state) {
        const long frames = rig.output.frames;
        const QByteArray press =
            QByteArray("{\"type\":\"xfade\",\"value\":") + QByteArray::number(i++ % 256) + "}";
        const Steady::time_point sent = Steady::now();
        device.sendText(press);
        while (rig.output.frames == frames)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double seconds = std::chrono::duration<double>(rig.output.lastFrameAt - sent).count();
        latenciesMs.push_back(seconds * 1000);
        state.SetIterationTime(seconds);
        // Within the allowance of messages a second, as a finger on a fader sends them.
        const auto next = sent + std::chrono::milliseconds(25);
        while (Steady::now() < next) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (siege)
                siege->keepUp();
        }
        device.drain();
    }
    std::sort(latenciesMs.begin(), latenciesMs.end());
    if (!latenciesMs.empty()) {
        state.counters["p50_ms"] = latenciesMs[latenciesMs.size() / 2];
        state.counters["p95_ms"] = latenciesMs[latenciesMs.size() * 95 / 100];
        state.counters["slowest_ms"] = latenciesMs.back();
    }
    if (siege) {
        state.counters["attacker_sockets_reopened"] = double(siege->reopened);
        state.counters["places_held"] = rig.server.openConnections();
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
        const long before = residentKiB();
        for (int i = 0; i < 7; ++i)
            rig.connect();
        perDeviceKb = double(residentKiB() - before) / 7;
        state.SetIterationTime(1);
    }
    state.counters["kB_per_device"] = perDeviceKb;
    state.counters["devices"] = double(rig.web.running() ? rig.clients.size() : 0);
}

// The attacks of the server's test table that could make the console grow, each for 3 s on the
// console with one admitted device, reopening whatever the server lets go. The attacker's own
// bytes are made before the idle reading and shared, so that what grows is the console.
enum class Attack { LongHeaders, PipelinedNeverRead, PingFlood, EveryPlaceHeld };

struct Attacker {
    Attacker(Attack attack, std::uint16_t port) : attack_(attack), port_(port)
    {
        for (int i = 0; i < 64; ++i)
            headerLines_ += "X-Padding: " + QByteArray(1000, 'a') + "\r\n";
        for (int i = 0; i < 20000; ++i)
            pipelined_ += "GET /app.js HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"; // 820 KB
        ping_ = RawWebPeer::frame(QByteArray(125, 'p'), 0x9);
        for (int i = 0; i < 64; ++i)
            pings_ += ping_;
        halfHead_ = "GET / HTTP/1.1\r\nX-Padding: " + QByteArray(8100, 'a');
        // A text frame that says 65,535 bytes follow, and then 15 KB of them.
        partialFrame_ = QByteArray("\x81\xfe\xff\xff\x12\x34\x56\x78", 8) + QByteArray(15 * 1024, 'm');
    }
    void keepUp()
    {
        const int sockets = attack_ == Attack::EveryPlaceHeld ? QtWebRemoteServer::kMostConnections - 1
                                                              : QtWebRemoteServer::kMostPerPeer;
        while (int(peers_.size()) < sockets)
            peers_.push_back(open(int(peers_.size())));
        for (std::size_t i = 0; i < peers_.size(); ++i) {
            RawWebPeer& peer = *peers_[i];
            if (peer.closed()) {
                peers_[i] = open(int(i));
                ++opened;
                continue;
            }
            if (attack_ == Attack::LongHeaders)
                sent += peer.send(headerLines_);
            else if (attack_ == Attack::PingFlood && peer.upgraded())
                sent += peer.send(pings_);
            peer.received.clear();
        }
    }
    long opened = 0;
    long sent = 0;

private:
    std::unique_ptr<RawWebPeer> open(int i)
    {
        const char* from = i < 12 ? "127.0.0.2" : i < 24 ? "127.0.0.3" : "127.0.0.4";
        auto peer = std::make_unique<RawWebPeer>(port_, from);
        switch (attack_) {
        case Attack::LongHeaders:
            peer->send("GET / HTTP/1.1\r\n");
            break;
        case Attack::PipelinedNeverRead:
            sent += peer->send(pipelined_);
            break;
        case Attack::PingFlood:
            peer->send(RawWebPeer::upgradeRequest());
            break;
        case Attack::EveryPlaceHeld:
            if (i % 2) {
                peer->send(halfHead_);
            } else {
                peer->send(RawWebPeer::upgradeRequest());
                peer->send(partialFrame_);
            }
            break;
        }
        return peer;
    }
    Attack attack_;
    std::uint16_t port_;
    QByteArray headerLines_, pipelined_, ping_, pings_, halfHead_, partialFrame_;
    std::vector<std::unique_ptr<RawWebPeer>> peers_;
};

// Run one attack a process (--benchmark_filter=ResidentUnderAttack/N): the heap keeps what an
// earlier one grew to, which would hide the growth of a later one.
void BM_ResidentUnderAttack(benchmark::State& state)
{
    Rig rig(1);
    RawDevice& device = *rig.clients.front();
    Attacker attacker(Attack(state.range(0)), rig.web.port());
    double peakAboveIdleMb = 0;
    bool deviceKept = false;
    for (auto _ : state) {
        serveUntil([] { return false; }, std::chrono::seconds(1)); // settle
        const long idle = residentKiB();
        long peak = idle;
        const auto until = Steady::now() + std::chrono::seconds(3);
        while (Steady::now() < until) {
            attacker.keepUp();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            peak = std::max(peak, residentKiB());
        }
        peakAboveIdleMb = double(peak - idle) / 1024;
        device.drain();
        deviceKept = !device.closed();
        state.SetIterationTime(3);
    }
    state.counters["peak_MB_above_idle"] = peakAboveIdleMb;
    state.counters["attacker_bytes_sent"] = double(attacker.sent);
    state.counters["attacker_connections"] = double(attacker.opened);
    state.counters["device_kept"] = deviceKept ? 1 : 0;
}

} // namespace

BENCHMARK(BM_PressToFrame)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_IdleFourDevices)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryPerDevice)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ResidentUnderAttack)
    ->DenseRange(0, 3)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

LW_CORE_BENCHMARK_MAIN()
