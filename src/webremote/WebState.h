#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

// What a page shows: read on the window thread after a change. Levels are what is on stage, as
// the output monitor shows them.
struct WebState {
    std::vector<int> levels; // 0..100 of channels 1..n (index 0 is channel 1)
    // The mark of each channel's kind ("N", "P", "S"; "" for a Dimmer), as levels are indexed.
    std::vector<QString> marks;
    int crossfader = 0;      // 0 all Scene A .. 255 all Scene B
    int grandMaster = 255;   // 255 full
    bool blackout = false;
    bool fading = false;
    bool held = false;      // a crossfade or follow held where it stands (Go or Resume continues)
    int progress = 0;       // 0..100 of the running (or held) crossfade
    QString cueA, cueB;     // cue numbers in the scenes
    QString titleA, titleB; // their titles
    QString fadeTime;       // the fade time box
    QString timeLeft;       // the run console's time left
    bool rigOn = false;
    int rigChannel = 1;
    int rigLevel = 100;
    // The stage plan as the page draws it (web_plan::geometry) and its picture as a data: URL (empty
    // for none). Each is written once when the plan changes and shared by every state read until the
    // next change, so that states compare them by address and a device is sent them only then.
    std::shared_ptr<const QByteArray> plan;
    std::shared_ptr<const QByteArray> picture;

    bool operator==(const WebState&) const = default;
};

namespace web_state {

// A "state" message with what differs from `before` (everything when there is no `before`); empty
// when nothing does. Levels go as {"changed":{"3":50,...}} when some changed, and as "levels", a whole array,
// when the channel count changed or there is no `before`. The channels' kind marks go as "marks", a whole
// array, when they changed (with no `before`: when any channel is not a Dimmer). The plan goes as "plan", its
// geometry object (null for none), and the picture as "picture", a text (empty for none), when they are not
// the ones `before` held (with no `before`: when there are any).
QByteArray delta(const WebState& now, const WebState* before);

} // namespace web_state
