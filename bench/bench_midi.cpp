#include "remote/IgnoredMessageLog.h"
#include "remote/MidiControl.h"
#include "remote/ShowControlSettings.h"
#include "support/ManualClock.h"

#include <benchmark/benchmark.h>

#include <QByteArrayList>

namespace {

// A fader box's traffic: mostly controllers, with keys and now and then an MSC GO with a cue.
QByteArrayList someMessages(int count)
{
    QByteArrayList messages;
    for (int i = 0; i < count; ++i) {
        if (i % 100 == 99)
            messages << QByteArray::fromHex("F07F0102010132352E35F7");
        else if (i % 10 == 9)
            messages << QByteArray::fromHex("903C") + char(i % 2 ? 0x7F : 0x00);
        else
            messages << QByteArray::fromHex("B0") + char(1 + i % 48) + char(i % 128);
    }
    return messages;
}

struct Rig {
    ManualClock clock;
    IgnoredMessageLog log{clock, [](const QString&) {}};
    MidiControl midi{clock, log};

    Rig()
    {
        ShowControlSettings settings;
        settings.mscDeviceId = 1;
        settings.midiMap = QStringLiteral("go=1/note/60");
        midi.configure(settings, 48);
    }
};

void perMessage(benchmark::State& state, std::int64_t messages)
{
    state.counters["per_message"] = benchmark::Counter(
        double(messages), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// As the port delivers them: one message per chunk.
void midiMessagesToActions(benchmark::State& state)
{
    Rig rig;
    const QByteArrayList messages = someMessages(1000);
    for (auto _ : state) {
        for (const QByteArray& message : messages) {
            RemoteActions actions = rig.midi.receive(message);
            benchmark::DoNotOptimize(actions.data());
        }
    }
    perMessage(state, messages.size());
}
BENCHMARK(midiMessagesToActions);

// A raw stream in one chunk, with running status.
void midiStreamToActions(benchmark::State& state)
{
    Rig rig;
    QByteArray stream = QByteArray::fromHex("B0");
    for (int i = 0; i < 1000; ++i)
        stream += QByteArray(1, char(1 + i % 48)) + char(i % 128);
    for (auto _ : state) {
        RemoteActions actions = rig.midi.receive(stream);
        benchmark::DoNotOptimize(actions.data());
    }
    perMessage(state, 1000);
}
BENCHMARK(midiStreamToActions);

// Feedback for 48 mapped faders after one of them changed.
void feedbackAfterAChange(benchmark::State& state)
{
    Rig rig;
    RemoteState remote;
    remote.sceneA.assign(48, 0);
    remote.sceneB.assign(48, 0);
    remote.submasters.assign(16, 0);
    rig.midi.feedback(remote);
    int level = 0;
    for (auto _ : state) {
        remote.sceneA[7] = level = (level + 1) % 101;
        auto messages = rig.midi.feedback(remote);
        benchmark::DoNotOptimize(messages.data());
    }
}
BENCHMARK(feedbackAfterAChange);

} // namespace

BENCHMARK_MAIN();
