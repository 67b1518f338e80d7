#pragma once

#include <QString>
#include <vector>

// What the console shows that a fader box or a tablet may want to show too: read on the window
// thread after each change and handed to the feedback senders, which send only what changed.
struct RemoteState {
    std::vector<int> sceneA;     // fader levels 0..100 of channels 1..n (index 0 is channel 1)
    std::vector<int> sceneB;     // likewise for Scene B
    std::vector<int> live;       // level 0..100 on stage of channels 1..n (first DMX slot patched to it)
    std::vector<int> submasters; // levels of the submasters in use, 1..numSubmasters, as stored (255 full)
    int crossfader = 0;          // 0 (all Scene A) .. 255 (all Scene B)
    bool sceneBLive = false;     // Scene B is on stage, as the run console tells it from the crossfader
    int grandMaster = 255;       // level, 255 full
    bool blackout = false;
    bool fadeRunning = false;
    QString cueA;         // cue number in Scene A, as shown, without blanks around it
    QString cueB;         // likewise for Scene B
    QString fadeTimeLeft; // the run console's time left ("4.3"), empty before the first fade

    bool operator==(const RemoteState&) const = default;
};
