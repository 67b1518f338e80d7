#include "CoreBenchmarkMain.h"
#include "WebRemoteBenchRig.h"
#include "engine/StagePlan.h"
#include "plan/PlanPicture.h"
#include "plan/PlanPictureForWeb.h"
#include "support/HeadlessChromium.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

// 512 channels, all dark in Scene A and each at its own level in Scene B, no submasters: a Go
// fades every channel, so that every update names all 512 that moved.
void loadWideFade(Console& console)
{
    console.setNumChannels(512);
    console.resetFaderBank();
    console.numSubmasters = 0;
    for (int c = 0; c < 512; ++c) {
        console.setFaderPosition(c, 100);                       // Scene A at 0
        console.setFaderPosition(512 + c, 100 - (30 + c % 71)); // Scene B at 30..100
    }
}

// A 4000 x 3000 venue picture with every channel placed on it, as an operator's plan is.
bool placeOnAPicture(Console& console, const QString& folder)
{
    QImage venue(4000, 3000, QImage::Format_RGB32);
    venue.fill(QColor(240, 238, 230));
    QPainter p(&venue);
    p.setPen(QPen(Qt::black, 12));
    for (int i = 0; i < 40; ++i)
        p.drawRect(100 + i * 90, 100 + i * 60, 3800 - i * 180, 2800 - i * 120);
    p.end();
    const QString path = folder + "/venue.png";
    if (!venue.save(path))
        return false;
    StagePlan& plan = console.stagePlan();
    plan.setPicture(path);
    plan.setArea(QSizeF(4000, 3000));
    for (int c = 1; c <= 512; ++c)
        plan.setPlace(c, QPointF(150 + ((c - 1) % 32) * 118, 150 + ((c - 1) / 32) * 170));
    console.notifyStagePlanChanged();
    return true;
}

// Serves events until nothing has come to the devices for `quiet`.
void settle(Rig& rig, std::chrono::milliseconds quiet)
{
    auto last = Steady::now();
    while (Steady::now() - last < quiet) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        for (auto& device : rig.clients)
            if (device->drain() > 0)
                last = Steady::now();
    }
}

// A 4 s Go of 512 channels that all change, with the plan (512 symbols over a 4000 x 3000 picture)
// already sent to `devices` devices: how often each is sent an update during the fade and how large
// each is. The plan's geometry and picture went with the first state; the fade's updates carry only
// the levels that changed, as the Levels screen gets them, and the Plan screen reads the same.
void BM_PlanScreenDuringGo(benchmark::State& state)
{
    QTemporaryDir folder;
    Rig rig(int(state.range(0)), [&](Console& console) {
        loadWideFade(console);
        if (!placeOnAPicture(console, folder.path()))
            qFatal("cannot write the venue picture");
    });
    long firstStateBytes = 0;
    double updatesPerSecond = 0, mostInASecond = 0, smallestGapMs = 1e9, meanBytes = 0, largestBytes = 0;
    long unread = 0;
    for (auto _ : state) {
        rig.console.updateLevels();
        settle(rig, std::chrono::milliseconds(1000)); // the picture is made on a thread meanwhile
        firstStateBytes = rig.clients.front()->receivedBytes;
        for (auto& device : rig.clients)
            device->countMessages();
        rig.run.setFadeTimeText(QStringLiteral("4"));
        const auto start = Steady::now();
        rig.run.go();
        serveUntil(
            [&] {
                for (auto& device : rig.clients)
                    device->drain();
                return rig.console.fadeState == 0;
            },
            std::chrono::seconds(10));
        const double seconds = std::chrono::duration<double>(Steady::now() - start).count();
        settle(rig, std::chrono::milliseconds(200));
        state.SetIterationTime(seconds);

        double sizes = 0;
        long count = 0;
        for (auto& device : rig.clients) {
            const auto& messages = device->messages;
            // The most updates that came within any one second (from one update to just before the
            // same time a second later).
            for (std::size_t first = 0, last = 0; first < messages.size(); ++first) {
                while (last < messages.size() &&
                       messages[last].at - messages[first].at < std::chrono::seconds(1))
                    ++last;
                mostInASecond = std::max(mostInASecond, double(last - first));
            }
            updatesPerSecond = std::max(updatesPerSecond, double(messages.size()) / seconds);
            for (std::size_t i = 0; i < messages.size(); ++i) {
                sizes += double(messages[i].bytes);
                largestBytes = std::max(largestBytes, double(messages[i].bytes));
                if (i > 0)
                    smallestGapMs = std::min(smallestGapMs, std::chrono::duration<double, std::milli>(
                                                                messages[i].at - messages[i - 1].at)
                                                                .count());
            }
            count += long(messages.size());
            unread += device->unread;
        }
        meanBytes = count ? sizes / double(count) : 0;
    }
    state.counters["updates_per_s_per_device"] = updatesPerSecond; // over the whole fade
    state.counters["most_updates_in_a_second"] = mostInASecond;
    state.counters["smallest_gap_ms"] = smallestGapMs;
    state.counters["mean_bytes_per_update"] = meanBytes;
    state.counters["largest_bytes_per_update"] = largestBytes;
    state.counters["first_state_bytes"] = double(firstStateBytes);
    state.counters["bytes_not_counted"] = double(unread);
}

// The page itself on a phone: the Plan screen open with 512 symbols over the picture in headless
// Chromium with its processor slowed down 4 times (as DevTools mimics a mid-range phone), during the
// same Go. The page counts its animation frames; what is measured is how evenly they came (the
// longest gap between two), how many there were a second, and the tasks that held the page more
// than 50 ms. Argument 0: the Plan screen; 1: the same without its picture; 2: the Levels screen
// instead, for comparison (its bars are not the plan's: levels_shown is left out).
void BM_PlanPageDuringGo(benchmark::State& state)
{
    QTemporaryDir folder;
    Rig rig(0, [&](Console& console) {
        loadWideFade(console);
        if (!placeOnAPicture(console, folder.path()))
            qFatal("cannot write the venue picture");
    });
    HeadlessChromium b;
    if (!b.ok()) {
        state.SkipWithError(qPrintable(b.why));
        return;
    }
    const auto phone = b.open(QStringLiteral("http://127.0.0.1:%1/").arg(rig.web.port()), 390, 844);
    b.call("Emulation.setCPUThrottlingRate", {{"rate", 4}}, phone.session);
    if (!b.waitFor(phone, "document.getElementById('link').textContent === 'connected'", 10000)) {
        state.SkipWithError("the page did not connect");
        return;
    }
    b.eval(phone, "document.querySelector('#tabs [data-screen=plan]').click()");
    b.waitFor(phone, "document.querySelectorAll('#planView .sym[data-level]').length === 512", 10000);
    b.waitFor(phone, "document.getElementById('planPicture').src.startsWith('data:image/')", 10000);
    if (state.range(0) == 1)
        b.eval(phone, "document.getElementById('planPicture').hidden = true");
    if (state.range(0) == 2)
        b.eval(phone, "document.querySelector('#tabs [data-screen=levels]').click()");
    double fps = 0, longestGapMs = 0, longTasks = 0, longestTaskMs = 0;
    bool levelsShown = false;
    for (auto _ : state) {
        b.eval(phone,
               "window.frames_ = []; window.longTasks_ = [];"
               "(function loop(t) { frames_.push(t); requestAnimationFrame(loop); })(performance.now());"
               "new PerformanceObserver(l => longTasks_.push(...l.getEntries().map(e => e.duration)))"
               "  .observe({entryTypes: ['longtask']});");
        rig.run.setFadeTimeText(QStringLiteral("4"));
        const auto start = Steady::now();
        rig.run.go();
        serveUntil([&] { return rig.console.fadeState == 0; }, std::chrono::seconds(10));
        state.SetIterationTime(std::chrono::duration<double>(Steady::now() - start).count());
        const QJsonArray figures =
            b.eval(phone, "(() => { const gaps = frames_.slice(1).map((t, i) => t - frames_[i]);"
                          " const span = (frames_[frames_.length - 1] - frames_[0]) / 1000;"
                          " return [(frames_.length - 1) / span, Math.max(...gaps), longTasks_.length,"
                          "         Math.max(0, ...longTasks_)]; })()")
                .toArray();
        fps = figures.at(0).toDouble();
        longestGapMs = figures.at(1).toDouble();
        longTasks = figures.at(2).toDouble();
        longestTaskMs = figures.at(3).toDouble();
        // The last update's levels are on the symbols: the page kept up.
        levelsShown = state.range(0) != 2 &&
                      b.waitFor(phone, "[...document.querySelectorAll('#planView .sym')].every((s, i) =>"
                                       " Number(s.dataset.level) === state.levels[i])");
    }
    state.counters["frames_per_s"] = fps;
    state.counters["longest_frame_gap_ms"] = longestGapMs;
    state.counters["tasks_over_50ms"] = longTasks;
    state.counters["longest_task_ms"] = longestTaskMs;
    if (state.range(0) != 2)
        state.counters["levels_shown"] = levelsShown ? 1 : 0;
}

// What the desk does once when the plan names a new picture and a device is connected: the 4000 x
// 3000 picture read within its bounds and re-encoded for the page (on the window thread, as the
// plan window reads it there too).
void BM_PictureForTheWeb(benchmark::State& state)
{
    QTemporaryDir folder;
    Console console;
    if (!placeOnAPicture(console, folder.path()))
        qFatal("cannot write the venue picture");
    qsizetype bytes = 0;
    for (auto _ : state) {
        const PlanPicture read = PlanPicture::load(console.stagePlan().picture());
        bytes = plan_picture_for_web::dataUrl(read.image()).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["data_url_bytes"] = double(bytes);
}

} // namespace

BENCHMARK(BM_PictureForTheWeb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanPageDuringGo)
    ->DenseRange(0, 2)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanScreenDuringGo)
    ->Arg(1)
    ->Arg(8)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

LW_CORE_BENCHMARK_MAIN()
