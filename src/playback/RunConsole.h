#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>

#include "playback/CueTiming.h"
#include "playback/SplitFade.h"

class Clock;
class FadeCourse;
class Console;
class DialogService;

// The run console without its window: the two-scene crossfade (Go, Back, Cut and the timed fade),
// the fade time box, loading, saving and naming the scenes, the masters and blackout.
//
// The crossfader, grand master, scene texts and fade time text live in the console store; this
// class keeps what only the crossfade needs. Fades are timed by the monotonic clock: every tick
// sets the crossfader from the time elapsed, so the fade takes its time however often ticks come.
// While a fade runs, a timer delivers tick() when the crossfader or the time left next changes,
// at most every 10 ms; tests call tick() themselves.
//
// A fade starts where the crossfader stands, so Go never makes the stage jump: from a crossfader
// left part-way it runs the rest of the way at the pace of a full fade (the share of the fade
// time that the way left is of the whole). The fade belongs here, not to the window: closing the
// window leaves it running and every value as it is.
class RunConsole : public QObject {
    Q_OBJECT
public:
    enum class Scene { A, B };

    static constexpr int kTickMs = 10;
    static constexpr std::int64_t kLongestFadeMs = 2147483647;
    // A crossfader above this counts as Scene B live.
    static constexpr int kSceneALiveUpTo = 4;

    RunConsole(Console& console, Clock& clock, DialogService& dialogs, QObject* parent = nullptr);

    // ---- Playback ----------------------------------------------------------------------------------
    // Starts a timed crossfade away from the live scene from where the crossfader stands; during a
    // crossfade, goes on in its direction from where it stands, timed anew by the fade time. The
    // fade time box may hold a cue's timing (see CueTiming): with split times or delays each
    // channel moves on its own course while the crossfader shows the whole cue's progress; a
    // follow makes the next Go by itself once the fade has completed, a link chooses the cue the
    // completion loads. On a held crossfade or follow, Go continues it.
    void go();
    // Cuts back: during a crossfade to the scene it started from; from idle to the cue that was live
    // before the last Go or Cut.
    void back();
    // Completes the running crossfade on the next tick, or cuts to the dark scene from idle.
    void cut();
    void toggleBlackout();
    // Holds a running crossfade where it stands (the crossfader stays, the time left stops), or a
    // follow where its wait stands, and continues it from there (resume, or Go). Nothing happens
    // when no crossfade runs or follow waits / none is held. Back and Cut act on a held crossfade
    // as on a running one, and end a follow.
    void hold();
    void resume();
    bool fadeHeld() const { return held_; }
    // Back to the top of the show: any crossfade ended where it stands, blackout off, Scene A live,
    // the first cue of the table in Scene A and the one after it in Scene B.
    void topOfShow();
    // One fade tick: the crossfader and the time left from the clock, the completion at the end,
    // and a mixer run when the crossfader moved or the fade ended.
    void tick();
    bool fadeRunning() const { return running_; }
    // A completed cue's follow is waiting to Go by itself (also while held).
    bool followPending() const { return followPending_; }
    // The timing of the current (or last) Go, read from the fade time box.
    const CueTiming& timing() const { return timing_; }
    // Scene B is on stage: the crossfader has left Scene A's end.
    bool sceneBLive() const;

    // ---- Fade time box -----------------------------------------------------------------------------
    void setFadeTimeText(const QString& text);
    void fadeTimeUp();
    void fadeTimeDown();

    // ---- Scenes (each asks the operator through the dialog service) --------------------------------
    void loadScene(Scene scene);
    void saveScene(Scene scene);
    void nameScene(Scene scene);

    // ---- The operator moves a master ---------------------------------------------------------------
    void moveCrossfader(int position);
    void moveGrandMaster(int position);

    // Remaining time of the last crossfade as shown ("4.3", ".5"); empty until the first tick.
    const QString& timeText() const { return timeText_; }
    // Cue number of the scene that was live when the last Go or Cut started from idle.
    const QString& previousCue() const { return previousCue_; }
    // Length in milliseconds of the current (or last) crossfade: the fade time's share for the way
    // the crossfader had left to go.
    std::int32_t fadeTimeMs() const { return fadeTime_; }

signals:
    void timeTextChanged();
    void fadeRunningChanged(bool running);
    // A crossfade or follow was held, or continued.
    void heldChanged(bool held);

private:
    void resetRunValues();
    void readFadeTime();
    void chooseDirection();
    void startFromCrossfader();
    int fadeEnd() const;
    FadeCourse course() const;
    void startTimer();
    void scheduleTick(std::int64_t untilChangeMs, bool mixed);
    void stopTimer();
    void completeFade();
    void setTimeText(const QString& text);
    void setHeld(bool held);
    QString incomingCue() const;
    void startSplit(int way);
    void endSplit();
    void startFollow(std::int64_t dueMs);
    void scheduleFollow();
    void tickFollow();
    void cancelFollow();

    Console& console_;
    Clock& clock_;
    DialogService& dialogs_;
    QTimer* timer_; // Timer1, a child so that it can be found by name
    bool running_ = false;
    bool held_ = false;        // a crossfade stopped by hold(), resumed by resume()
    bool cutPending_ = false; // the next tick completes the crossfade
    std::int32_t fadeTime_ = 0;
    int fadeFrom_ = 0; // the crossfader where the crossfade started
    std::int64_t fadeStart_ = 0;
    std::int64_t fadeElapsed_ = 0;
    CueTiming timing_;
    QString timingCue_; // the cue the Go brought up: its link and follow apply when it completes
    SplitFade split_;
    bool followPending_ = false;
    std::int64_t followDueMs_ = 0;
    std::int64_t followLeftMs_ = 0; // of a held follow
    QString previousCue_;
    QString timeText_;
};
