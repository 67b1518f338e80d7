#pragma once

#include "remote/RemoteAction.h"

#include <QByteArrayView>
#include <QString>
#include <vector>

// One message from a page, read: what it asks for, or nothing with the reason why.
struct WebRequest {
    enum class Kind {
        None,    // refused: `refusal` says why
        Hello,   // text: the token the page kept (may be empty)
        Pair,    // text: the pairing code typed
        Actions, // actions: what the console is to do
        Rig,     // rigOn, rigChannel, rigLevel: rig check set
        RigStep, // step: +1 next channel, -1 previous
        PlanLevel, // channels at level (percent) in the live scene: the Plan screen's selection
    };

    Kind kind = Kind::None;
    QString text;
    RemoteActions actions;
    bool rigOn = false;
    int rigChannel = 0;
    int rigLevel = 0;
    int step = 0;
    std::vector<int> channels; // PlanLevel: each 1..n once, in the order sent
    int level = 0;
    QString refusal;
};

// The page's messages are small JSON objects with a "type":
//   {"type":"hello","token":"..."}   {"type":"pair","code":"123456"}
//   {"type":"go"} {"type":"back"} {"type":"cut"} {"type":"blackout","on":true}
//   {"type":"xfade","value":0..255} {"type":"gm","value":0..255 (full)} {"type":"fadetime","seconds":2.5}
//   {"type":"command","line":"1/5@50"}
//   {"type":"rig","on":true,"channel":1..n,"level":0..100} {"type":"rigstep","step":1 or -1}
//   {"type":"planlevel","channels":[1..n, at least one, each at most once],"level":0..100}
// A message is taken whole or not at all: too long, not JSON, an unknown type, a missing field, a
// number out of its range or not whole where a whole one is asked for give Kind::None.
namespace web_request {

constexpr qsizetype kLargestMessage = 4096;
constexpr int kLongestCommand = 256;
constexpr int kLongestToken = 128;
constexpr double kLongestFadeSeconds = 3600;

WebRequest decode(QByteArrayView message, int channels);

} // namespace web_request
