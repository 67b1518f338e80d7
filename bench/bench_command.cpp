#include "command/CommandLine.h"
#include "command/CommandTarget.h"

#include <benchmark/benchmark.h>

namespace {

// A console that takes every call and does nothing, so that only the command line is measured.
class IdleTarget : public CommandTarget {
public:
    int channelCount() const override { return 512; }
    int crossfaderPosition() const override { return 0; }
    void go() override {}
    void setFadeTimeText(const QString&) override {}
    void recordCue(CommandScene, const QString&) override {}
    void loadCue(CommandScene, const QString&) override {}
    void letPendingEventsRun() override {}
    void setFaderPosition(CommandScene, int, int position) override { benchmark::DoNotOptimize(position); }
    void updateLevels() override {}
    bool hasMaster(int) const override { return true; }
    void showMessage(const QString&) override {}
    void setGrandMasterPosition(int) override {}
    void setSubmasterPosition(int, int) override {}
};

// Lexing and parsing one 40-character command of every kind of word.
void BM_LexAndParse40Characters(benchmark::State& state)
{
    const QString command = QStringLiteral("1/24-7+30/36-33+48@75C12.5S2.5R13.5B 105");
    if (command.size() != 40) {
        state.SkipWithError("the command is not 40 characters long");
        return;
    }
    IdleTarget target;
    CommandLine line(target);
    for (auto _ : state)
        benchmark::DoNotOptimize(line.execute(command));
}

} // namespace

BENCHMARK(BM_LexAndParse40Characters)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
