#include "WidgetBenchmarkMain.h"
#include "command/CommandLine.h"
#include "command/CommandTarget.h"
#include "command/CommandWindow.h"
#include "engine/Console.h"
#include "output/OutputDispatch.h"
#include "output/OutputDriver.h"
#include "playback/RunConsole.h"
#include "submasters/SubmasterBank.h"
#include "support/FakeHelp.h"
#include "support/ManualClock.h"
#include "support/ScriptedDialogs.h"
#include "windows/ConsoleCommandTarget.h"

#include <QPlainTextEdit>
#include <QTest>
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
    QString setCueTiming(const QString&) override { return {}; }
    bool hasMaster(int) const override { return true; }
    void setGrandMasterPosition(int) override {}
    void setSubmasterPosition(int, int) override {}
    void setChannelKinds(const std::vector<int>&, const ChannelKindSetting&) override {}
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

// The output device: counts the frames handed to it.
class CountingDriver : public OutputDriver {
public:
    void open() override {}
    void close() override {}
    void takeFrame(const DmxFrame& frame) override
    {
        ++frames;
        last = frame;
    }
    int frames = 0;
    DmxFrame last{};
};

// Enter in the command window on 1/512@50 (60 every other time) with 512 channels, until the
// frame is handed to the output device: the command, its one mixer run and the frame handover.
void BM_Enter1Thru512ToTheFrame(benchmark::State& state)
{
    Console console;
    console.setNumChannels(512);
    console.resetFaderBank();
    console.cueTable().resetCueTable();
    console.deviceType = QStringLiteral("Counting");
    OutputDispatch output(console);
    CountingDriver device;
    output.registerDriver(console.deviceType, &device);
    console.setOutputRouting(&output);
    ScriptedDialogs dialogs;
    ManualClock clock;
    FakeHelp help;
    RunConsole run(console, clock, dialogs);
    SubmasterBank submasters(console, dialogs);
    ConsoleCommandTarget target(console, run, submasters);
    CommandWindow window(target, help, dialogs);
    window.show();
    auto* text = window.findChild<QPlainTextEdit*>(QStringLiteral("txtCommand"));
    int mixes = 0;
    QObject::connect(&console, &Console::levelsUpdated, [&mixes] { ++mixes; });

    int level = 50;
    std::int64_t commands = 0;
    for (auto _ : state) {
        state.PauseTiming();
        text->setPlainText(QStringLiteral("1/512@%1").arg(level));
        level = level == 50 ? 60 : 50;
        mixes = 0;
        const int framesBefore = device.frames;
        state.ResumeTiming();

        QTest::keyClick(text, Qt::Key_Return);
        QCoreApplication::processEvents(); // the frame goes out once the event is handled

        state.PauseTiming();
        if (mixes != 1 || device.frames != framesBefore + 1 ||
            device.last[511] != (level == 50 ? 153 : 127)) {
            state.SkipWithError("not one mixer run and one frame with the levels");
            break;
        }
        ++commands;
        state.ResumeTiming();
    }
    state.counters["commands"] = double(commands);
}

} // namespace

BENCHMARK(BM_LexAndParse40Characters)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Enter1Thru512ToTheFrame)->Unit(benchmark::kMicrosecond);

LW_WIDGET_BENCHMARK_MAIN();
