#include "playback/RunConsole.h"

#include "engine/Console.h"
#include "engine/CueTable.h"
#include "engine/Values.h"
#include "platform/Clock.h"
#include "platform/DialogService.h"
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

void RunConsole::readFadeTime()
{
    fadeTime_ = fade_time_text::milliseconds(console_.fadeTimeText);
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
    readFadeTime();
    chooseDirection();
    startFromCrossfader();
    // A snapping Parameter jumps to the incoming scene as the fade starts, not at its first step.
    if (console_.channelKinds().parameterCount() > 0)
        console_.updateLevels();
    fadeStart_ = clock_.nowMs();
    fadeElapsed_ = 0;
    cutPending_ = false;
    held_ = false;
    startTimer();
}

void RunConsole::cut()
{
    readFadeTime();
    if (!running_) {
        chooseDirection();
        fadeFrom_ = console_.crossfader();
    }
    held_ = false;
    cutPending_ = true;
    startTimer();
}

void RunConsole::hold()
{
    if (!running_ || cutPending_)
        return;
    fadeElapsed_ = clock_.nowMs() - fadeStart_;
    held_ = true;
    stopTimer();
}

void RunConsole::resume()
{
    if (!held_)
        return;
    held_ = false;
    fadeStart_ = clock_.nowMs() - fadeElapsed_;
    startTimer();
}

void RunConsole::topOfShow()
{
    stopTimer();
    held_ = false;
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
    if (!running_)
        return;
    // The console started afresh (a new channel count) and ended every crossfade.
    if (console_.fadeState == kIdle) {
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
    if (ended)
        completeFade();
    if (moved || ended)
        console_.updateLevels();
    if (!ended)
        scheduleTick(course.nextChangeAfter(fadeElapsed_) - fadeElapsed_, moved);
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
void RunConsole::completeFade()
{
    stopTimer();
    fadeElapsed_ = 0;
    cutPending_ = false;
    CueTable& table = console_.cueTable();
    const bool bNowLive = console_.fadeState == kAToB;
    QString liveCue = bNowLive ? console_.sceneCueB : console_.sceneCueA; // the label keeps its blanks
    const int row = table.findCueRow(liveCue);
    if (row > 0) {
        const QString next = table.cell(std::min(row + 1, table.rowCount()), 0);
        if (bNowLive)
            table.loadSceneA(next);
        else
            table.loadSceneB(next);
    }
    console_.fadeState = kIdle;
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

void RunConsole::moveCrossfader(int position)
{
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

void RunConsole::setTimeText(const QString& text)
{
    if (timeText_ == text)
        return;
    timeText_ = text;
    emit timeTextChanged();
}
