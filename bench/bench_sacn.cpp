#include "CoreBenchmarkMain.h"
#include "SomeLevels.h"
#include "output/OlaOutput.h"
#include "output/SacnOutput.h"
#include "output/SacnPacket.h"
#include "output/SacnSettings.h"
#include "platform/devices/LibOlaLink.h"
#include "platform/devices/QtUdpSocket.h"
#include "support/ManualClock.h"
#include "support/MemorySettings.h"
#include "support/ScriptedDialogs.h"

#include <QByteArray>
#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

// Building one data packet from a frame (the fixed fields are laid out once per choice).
void sacnDataPacket(benchmark::State& state)
{
    const auto levels = someLevels();
    SacnPacket layout(QByteArray(16, '\x5A'), QStringLiteral("Lanternworks on bench"), 1, 100);
    std::uint8_t sequence = 0;
    for (auto _ : state) {
        const QByteArray& packet = layout.dataPacket(levels.data(), sequence++);
        benchmark::DoNotOptimize(packet.constData());
    }
}
BENCHMARK(sacnDataPacket);

// The window thread's share of one output tick with sACN on: a changed frame built and sent by
// UDP (unicast to loopback, to a port where nobody listens).
void sacnFrameSent(benchmark::State& state)
{
    MemorySettings settings;
    sacn_settings::write(settings, SacnChoice{true, 1, QStringLiteral("127.0.0.1"), 100, QString()});
    QtUdpSocket socket;
    ScriptedDialogs dialogs;
    ManualClock clock;
    SacnOutput sacn(socket, dialogs, clock, settings, QStringLiteral("Lanternworks on bench"), 45871);
    sacn.startFromSettings();
    auto levels = someLevels();
    for (auto _ : state) {
        ++levels[0]; // a new frame each time, so each one is sent
        sacn.takeFrame(levels);
    }
    if (!dialogs.messages.isEmpty())
        state.SkipWithError(qPrintable(dialogs.messages.join(QLatin1Char(' '))));
}
BENCHMARK(sacnFrameSent);

// The window thread's share of one frame with sACN and the OLA daemon both on: the sACN packet
// built and sent, the frame handed to the OLA output's thread (which talks to olad, or keeps
// trying to reach it, on its own).
void sacnAndOlaFrame(benchmark::State& state)
{
    MemorySettings settings;
    sacn_settings::write(settings, SacnChoice{true, 1, QStringLiteral("127.0.0.1"), 100, QString()});
    OlaChoice{1, 45872}.write(settings); // no olad there: the thread keeps retrying
    QtUdpSocket socket;
    ScriptedDialogs dialogs;
    ManualClock clock;
    SacnOutput sacn(socket, dialogs, clock, settings, QStringLiteral("Lanternworks on bench"), 45871);
    sacn.startFromSettings();
    LibOlaLink link;
    OlaOutput ola(link, dialogs, settings);
    ola.open();
    auto levels = someLevels();
    for (auto _ : state) {
        ++levels[0];
        sacn.takeFrame(levels);
        ola.takeFrame(levels);
    }
    ola.close();
}
BENCHMARK(sacnAndOlaFrame);

} // namespace

LW_CORE_BENCHMARK_MAIN()
