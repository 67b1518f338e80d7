#pragma once

#include <QString>
#include <vector>

// Which fader scene a message from outside names. Live and Blind are resolved when the action runs:
// the live scene is the one on stage (Scene B once the crossfader has left Scene A's end), the blind
// scene is the other one, the dark scene the next Go fades to.
enum class RemoteScene { A, B, Live, Blind };

// One thing a MIDI, MSC or OSC message asks of the console. Plain data, so that every decoder can be
// tested as a table: bytes or messages in, actions out. Levels arrive already scaled to the range of
// the control they move.
struct RemoteAction {
    enum class Kind {
        Go,             // the run console's Go
        Back,           // the run console's Back
        Cut,            // the run console's Cut
        Hold,           // holds a running crossfade where it stands
        Resume,         // continues a held crossfade
        Blackout,       // value: 1 on, 0 off, -1 toggle
        FadeTime,       // text: seconds as they would be typed in the fade time box ("2.5")
        ChannelLevel,   // scene, index: channel 1.., value: level 0..100 (percent)
        Crossfader,     // value: 0 (all Scene A) .. 255 (all Scene B)
        GrandMaster,    // value: level 0 .. 255 (full)
        SubmasterLevel, // index: submaster 1..256, value: level 0 .. 255 (full)
        Bump,           // scene, index: channel 1.., value: 1 pressed, 0 released
        Flash,          // index: submaster 1..256, value: 1 pressed, 0 released
        LoadCue,        // scene, text: the cue number as sent ("25.5")
        Command,        // text: a command line, run as if typed ("1/5@50")
        Reset,          // back to the top of the show
        CueTiming,      // text: "<cue> <timing>" ("5 3/5 d0/2"), the cue's new timing
    };

    Kind kind = Kind::Go;
    RemoteScene scene = RemoteScene::A;
    int index = 0;
    int value = 0;
    QString text;

    bool operator==(const RemoteAction&) const = default;

    static RemoteAction simple(Kind kind) { return {kind, RemoteScene::A, 0, 0, {}}; }
    static RemoteAction level(Kind kind, int index, int value) { return {kind, RemoteScene::A, index, value, {}}; }
    static RemoteAction channel(Kind kind, RemoteScene scene, int channel, int value)
    {
        return {kind, scene, channel, value, {}};
    }
    static RemoteAction withText(Kind kind, const QString& text, RemoteScene scene = RemoteScene::A)
    {
        return {kind, scene, 0, 0, text};
    }
};

using RemoteActions = std::vector<RemoteAction>;

// "ChannelLevel Live 3 50", "LoadCue Blind 25.5", "Go": for test tables and the log.
QString describe(const RemoteAction& action);
QString describe(const RemoteActions& actions); // one per line
