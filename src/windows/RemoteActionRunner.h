#pragma once

#include "remote/RemoteAction.h"

#include <map>

class CommandLine;
class Console;
class RunConsole;
class SubmasterBank;

// Carries out what MIDI, MSC and OSC messages ask, through the same entry points the run console,
// the submaster bank and the command line use. Faders and masters set by one batch of actions are
// mixed once at the end of it, so a burst of fader messages costs one mixer run.
class RemoteActionRunner {
public:
    RemoteActionRunner(Console& console, RunConsole& run, SubmasterBank& submasters, CommandLine& commands);

    void run(const RemoteActions& actions);

private:
    // False when the action left the mix alone.
    bool apply(const RemoteAction& action);
    // Live and Blind resolved by the crossfader, as the run console tells which scene is on stage.
    bool isSceneB(RemoteScene scene) const;
    // Fader index of the scene's channel, or -1 when there is no such channel.
    int faderIndex(RemoteScene scene, int channel) const;
    bool setChannel(RemoteScene scene, int channel, int level);
    bool flash(int sub, bool pressed);
    void loadCue(RemoteScene scene, const QString& number);

    Console& console_;
    RunConsole& run_;
    SubmasterBank& submasters_;
    CommandLine& commands_;
    std::map<int, int> flashSaved_; // submaster -> level before its flash was pressed
};
