#include "playback/RunConsole.h"

#include "engine/Console.h"
#include "engine/CueTable.h"
#include "engine/Values.h"
#include "platform/Clock.h"
#include "platform/DialogService.h"
#include "playback/CueTiming.h"
#include "playback/FadeCourse.h"
#include "playback/FadeTimeText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kIdle = 0;
constexpr int kAToB = 1;
constexpr int kBToA = 2;

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

} // namespace

RunConsole::RunConsole(Console& console, Clock& clock, DialogService& dialogs, QObject* parent)
    : QObject(parent), console_(console), clock_(clock), dialogs_(dialogs), timer_(new QTimer(this))
{
    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, &RunConsole::tick);
    resetRunValues();
}

// ---- Playback ------------------------------------------------------------------------------------

bool RunConsole::sceneBLive() const
{
    return console_.crossfader() > kSceneALiveUpTo;
}

// The fade time box holds the incoming cue's fade cell, and with it the cue's timing. A Go without
// split times reads the box as it always has.
void RunConsole::readFadeTime()
{
    timing_ = cue_timing::parse(console_.fadeTimeText);
    fadeTime_ = timing_.splits() ? std::int32_t(std::min<std::int64_t>(timing_.lengthMs(), kLongestFadeMs))
                                 : fade_time_text::milliseconds(console_.fadeTimeText);
}

void RunConsole::chooseDirection()
{
    if (console_.fadeState != kIdle)
        return;
    if (sceneBLive()) {
        console_.fadeState = kBToA;
        previousCue_ = console_.sceneCueB;
    } else {
        console_.fadeState = kAToB;
        previousCue_ = console_.sceneCueA;
    }
}

QString RunConsole::incomingCue() const
{
    return console_.fadeState == kAToB ? console_.sceneCueB : console_.sceneCueA;
}

int RunConsole::fadeEnd() const
{
    return console_.fadeState == kAToB ? 255 : 0;
}

// The crossfade runs from where the crossfader stands to the end of its direction, in the share of
// the fade time that this way is of the whole way: the crossfader keeps the pace of a full fade.
void RunConsole::startFromCrossfader()
{
    fadeFrom_ = console_.crossfader();
    const int way = std::abs(fadeEnd() - fadeFrom_);
    fadeTime_ = std::int32_t(values::nearest(double(fadeTime_) * way / 255.0));
}

void RunConsole::go()
{
    // Go continues a held fade, or a held follow, where it stands.
    if (held_) {
        resume();
        return;
    }
    cancelFollow();
    readFadeTime();
    chooseDirection();
    timingCue_ = incomingCue();
    const int way = std::abs(fadeEnd() - console_.crossfader());
    startFromCrossfader();
    // Channels that already move on their own go on from where each stands, never from the
    // crossfader: a Go never makes the stage jump.
    if (timing_.splits() || !split_.empty())
        startSplit(way);
    // A snapping Parameter jumps to the incoming scene as the fade starts, not at its first step.
    if (console_.channelKinds().parameterCount() > 0)
        console_.updateLevels();
    fadeStart_ = clock_.nowMs();
    fadeElapsed_ = 0;
    cutPending_ = false;
    setHeld(false);
    startTimer();
}

void RunConsole::cut()
{
    cancelFollow();
    readFadeTime();
    // A cut is the operator's: the cue it brings up waits for the next Go.
    timing_.followMs.reset();
    if (!running_) {
        chooseDirection();
        fadeFrom_ = console_.crossfader();
        timingCue_ = incomingCue();
    }
    setHeld(false);
    cutPending_ = true;
    startTimer();
}

void RunConsole::hold()
{
    if (followPending_ && !held_) {
        followLeftMs_ = followDueMs_ - clock_.nowMs();
        setHeld(true);
        timer_->stop();
        return;
    }
    if (!running_ || cutPending_)
        return;
    fadeElapsed_ = clock_.nowMs() - fadeStart_;
    setHeld(true);
    stopTimer();
}

void RunConsole::resume()
{
    if (!held_)
        return;
    setHeld(false);
    if (followPending_) {
        followDueMs_ = clock_.nowMs() + followLeftMs_;
        scheduleFollow();
        return;
    }
    fadeStart_ = clock_.nowMs() - fadeElapsed_;
    startTimer();
}

void RunConsole::topOfShow()
{
    cancelFollow();
    stopTimer();
    endSplit();
    setHeld(false);
    cutPending_ = false;
    fadeElapsed_ = 0;
    console_.fadeState = kIdle;
    console_.blackout = false;
    console_.setCrossfader(0);
    CueTable& table = console_.cueTable();
    int first = 1;
    while (first <= table.rowCount() && isBlank(table.cell(first, 0)))
        ++first;
    if (first <= table.rowCount()) {
        table.loadSceneA(table.cell(first, 0));
        if (first < table.rowCount())
            table.loadSceneB(table.cell(first + 1, 0));
    }
    console_.notifyRunDisplayChanged();
    console_.updateLevels();
}

void RunConsole::back()
{
    cancelFollow();
    if (console_.fadeState != kIdle) {
        console_.fadeState = console_.fadeState == kAToB ? kBToA : kAToB;
    } else if (sceneBLive()) {
        console_.fadeState = kBToA;
        console_.cueTable().loadSceneA(previousCue_);
    } else {
        console_.fadeState = kAToB;
        console_.cueTable().loadSceneB(previousCue_);
    }
    cut();
}

void RunConsole::tick()
{
    if (followPending_) {
        tickFollow();
        return;
    }
    if (!running_)
        return;
    // The console started afresh (a new channel count) and ended every crossfade.
    if (console_.fadeState == kIdle) {
        endSplit();
        stopTimer();
        return;
    }
    fadeElapsed_ = cutPending_ ? fadeTime_ : clock_.nowMs() - fadeStart_;
    const FadeCourse course = this->course();
    setTimeText(course.timeLeftAt(fadeElapsed_));
    // The mix changes only with the crossfader's position: a tick that finds it where it stands
    // leaves the levels, and the frames on the wire, as they are.
    const int position = course.positionAt(fadeElapsed_);
    const bool moved = position != console_.crossfader();
    if (moved)
        console_.setCrossfader(position);
    const bool ended = fadeElapsed_ >= fadeTime_;
    // A manual move blended every channel by the crossfader until this tick took the fade back.
    const bool split = !split_.empty();
    const bool switchedOn = split && !console_.channelCrossfadeOn;
    console_.channelCrossfadeOn = split;
    const bool channelsMoved =
        split && !ended &&
        (split_.fill(fadeElapsed_, console_.channelCrossfade.data(), console_.numChannels()) || switchedOn);
    if (ended)
        completeFade();
    if (moved || channelsMoved || ended)
        console_.updateLevels();
    // Channels on their own times move between the crossfader's steps: they tick every period.
    if (!ended)
        scheduleTick(split ? kTickMs : course.nextChangeAfter(fadeElapsed_) - fadeElapsed_,
                     moved || channelsMoved);
}

FadeCourse RunConsole::course() const
{
    return FadeCourse(fadeFrom_, console_.fadeState == kAToB, fadeTime_);
}

// The next tick comes when the crossfader or the time left next changes, but no sooner than a
// tick period after a mixer run: a short fade steps at most every 10 ms, as it always has.
void RunConsole::scheduleTick(std::int64_t untilChangeMs, bool mixed)
{
    const std::int64_t wait = std::max<std::int64_t>(untilChangeMs, mixed ? kTickMs : 1);
    timer_->start(int(std::min<std::int64_t>(wait, kTickMs * 100)));
}

// The scene that went dark receives the cue after the live one (the live one again at the end of
// the table); a live cue that is not in the table loads nothing.
// A cue that links to another loads that one instead, when the Go brought that cue up and the
// link names a cue of the table; a link to a missing cue is passed over for the next in order.
void RunConsole::completeFade()
{
    stopTimer();
    const bool cut = cutPending_;
    const std::int64_t nominalEnd = fadeStart_ + fadeTime_;
    fadeElapsed_ = 0;
    cutPending_ = false;
    endSplit();
    CueTable& table = console_.cueTable();
    const bool bNowLive = console_.fadeState == kAToB;
    QString liveCue = bNowLive ? console_.sceneCueB : console_.sceneCueA; // the label keeps its blanks
    const bool ownTiming = liveCue == timingCue_;
    QString link = ownTiming ? timing_.link : QString();
    const int linkRow = link.isEmpty() ? -1 : table.findCueRow(link);
    const int row = table.findCueRow(liveCue);
    QString next;
    if (linkRow > 0)
        next = table.cell(linkRow, 0);
    else if (row > 0)
        next = table.cell(std::min(row + 1, table.rowCount()), 0);
    if (linkRow > 0 || row > 0) {
        if (bNowLive)
            table.loadSceneA(next);
        else
            table.loadSceneB(next);
    }
    console_.fadeState = kIdle;
    if (ownTiming && !cut && timing_.followMs)
        startFollow(nominalEnd + *timing_.followMs);
}

// ---- Split times and follows ----------------------------------------------------------------------

// Every channel on its own course from where it stands (its own position while a split Go runs,
// else the crossfader), scaled as the crossfader's is by the share of the way it has left to go.
void RunConsole::startSplit(int way)
{
    split_ = SplitFade::forGo(console_, timing_, way / 255.0, !split_.empty());
    for (int i = 0; i < split_.channelCount(); ++i)
        console_.channelCrossfade[std::size_t(i)] = split_.from(i);
    console_.channelCrossfadeOn = true;
}

// Back to every channel on the crossfader (which then stands at the end every channel reached).
void RunConsole::endSplit()
{
    console_.channelCrossfadeOn = false;
    split_ = SplitFade();
}

// The next Go by itself at `dueMs`, but never within the tick that completed the fade: a loop of
// cues that follow at once still steps at most once a tick period each, and the window thread
// gets its turn between them.
void RunConsole::startFollow(std::int64_t dueMs)
{
    followPending_ = true;
    followDueMs_ = std::max(dueMs, clock_.nowMs() + kTickMs);
    scheduleFollow();
}

void RunConsole::scheduleFollow()
{
    const std::int64_t wait = std::clamp<std::int64_t>(followDueMs_ - clock_.nowMs(), 1, kTickMs * 100);
    timer_->start(int(wait));
}

void RunConsole::tickFollow()
{
    if (held_)
        return;
    if (clock_.nowMs() < followDueMs_) {
        scheduleFollow();
        return;
    }
    followPending_ = false;
    go();
}

void RunConsole::cancelFollow()
{
    if (!followPending_)
        return;
    followPending_ = false;
    setHeld(false);
    if (!running_)
        timer_->stop();
}

// (Re)starts the ticks: the first comes a tick period from now, also when a Go, Cut or Resume
// changes a fade that was waiting for a later step.
void RunConsole::startTimer()
{
    timer_->start(kTickMs);
    if (running_)
        return;
    running_ = true;
    emit fadeRunningChanged(true);
}

void RunConsole::stopTimer()
{
    if (!running_)
        return;
    running_ = false;
    timer_->stop();
    emit fadeRunningChanged(false);
}

void RunConsole::toggleBlackout()
{
    console_.blackout = !console_.blackout;
    console_.notifyRunDisplayChanged();
    console_.updateLevels();
}

// ---- Fade time box -----------------------------------------------------------------------------------

void RunConsole::setFadeTimeText(const QString& text)
{
    if (console_.fadeTimeText == text)
        return;
    console_.fadeTimeText = text;
    console_.notifyRunDisplayChanged();
}

void RunConsole::fadeTimeUp()
{
    setFadeTimeText(fade_time_text::steppedUp(console_.fadeTimeText));
}

void RunConsole::fadeTimeDown()
{
    setFadeTimeText(fade_time_text::steppedDown(console_.fadeTimeText));
}

// ---- Scenes ------------------------------------------------------------------------------------------

void RunConsole::loadScene(Scene scene)
{
    CueTable& table = console_.cueTable();
    const QString proposed = table.cell(table.currentRow(), 0);
    const QString answer = dialogs_.prompt(
        QStringLiteral("Cue Number: "),
        scene == Scene::A ? QStringLiteral("Load cue") : QStringLiteral("Load Cue"), proposed);
    // The cue table leaves an empty or unknown cue number alone.
    if (scene == Scene::A)
        table.loadSceneA(answer);
    else
        table.loadSceneB(answer);
}

void RunConsole::saveScene(Scene scene)
{
    CueTable& table = console_.cueTable();
    const QString proposed = table.cell(table.currentRow(), 0);
    const QString answer =
        dialogs_.prompt(QStringLiteral("Save as Cue Number: "), QStringLiteral("Record Cue"), proposed);
    // Blanks alone are no cue number: recording them would add a cue without a number.
    if (isBlank(answer))
        return;
    const bool a = scene == Scene::A;
    (a ? console_.sceneCueA : console_.sceneCueB) = answer;
    console_.notifyRunDisplayChanged();
    table.recordCue(a ? QStringLiteral("A") : QStringLiteral("B"), answer, console_.fadeTimeText,
                    a ? console_.sceneNameA : console_.sceneNameB);
}

void RunConsole::nameScene(Scene scene)
{
    QString& name = scene == Scene::A ? console_.sceneNameA : console_.sceneNameB;
    const QString answer =
        dialogs_.prompt(QStringLiteral("Enter a name for this scene:"),
                        scene == Scene::A ? QStringLiteral("Scene A") : QStringLiteral("Scene B"), name);
    if (answer.isEmpty())
        return;
    name = answer;
    console_.notifyRunDisplayChanged();
}

// ---- Masters ---------------------------------------------------------------------------------------

// A manual move blends every channel by the crossfader, as it always has, and takes over from a
// follow that was waiting to go by itself.
void RunConsole::moveCrossfader(int position)
{
    cancelFollow();
    console_.channelCrossfadeOn = false;
    console_.setCrossfader(position);
    console_.updateLevels();
    // A running fade takes the crossfader back on its next tick, as soon as it always did.
    if (running_)
        timer_->start(kTickMs);
}

void RunConsole::moveGrandMaster(int position)
{
    console_.setGrandMaster(position);
    console_.updateLevels();
}

// ---- Run values ----------------------------------------------------------------------------------

void RunConsole::resetRunValues()
{
    console_.setCrossfader(0);
    console_.setGrandMaster(0);
    console_.sceneCueA = QStringLiteral("1");
    console_.sceneCueB = QStringLiteral("2");
    console_.sceneNameA.clear();
    console_.sceneNameB.clear();
    console_.fadeTimeText = QStringLiteral("5");
    console_.notifyRunDisplayChanged();
    setTimeText(QString());
}

void RunConsole::setHeld(bool held)
{
    if (held_ == held)
        return;
    held_ = held;
    emit heldChanged(held);
}

void RunConsole::setTimeText(const QString& text)
{
    if (timeText_ == text)
        return;
    timeText_ = text;
    emit timeTextChanged();
}
