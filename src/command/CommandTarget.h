#pragma once

#include "engine/ChannelKind.h"

#include <QString>
#include <vector>

// The two fader scenes a command can act on.
enum class CommandScene { A, B };

// What the command line acts on: the console's faders, masters, cues and run console. The parser
// only goes through this, so the whole command language runs without a window; the console's own
// implementation sits in the windows layer, which alone sees the run console and submasters.
class CommandTarget {
public:
    virtual ~CommandTarget() = default;

    virtual int channelCount() const = 0;
    // 0 (all Scene A) .. 255 (all Scene B).
    virtual int crossfaderPosition() const = 0;

    // The run console's Go: start or restart a timed crossfade.
    virtual void go() = 0;
    // The run console's fade time box.
    virtual void setFadeTimeText(const QString& seconds) = 0;
    // Records the scene's faders as a cue (empty fade time and title) / loads a cue into it.
    // The cue number is in padded form (" 7", " .5").
    virtual void recordCue(CommandScene scene, const QString& cueNumber) = 0;
    virtual void loadCue(CommandScene scene, const QString& cueNumber) = 0;

    // Sets a cue's timing from "<cue> <timing>" ("5 3/5 d0/2"); what to tell the operator.
    virtual QString setCueTiming(const QString& line) = 0;

    // Lets the user interface handle the events waiting for it.
    virtual void letPendingEventsRun() = 0;

    // Fader of channel 1..channelCount() in the scene, position 0 (full) .. 100 (off), shown at
    // once but not yet mixed: updateLevels() mixes after the last fader of a command.
    virtual void setFaderPosition(CommandScene scene, int channel, int position) = 0;
    virtual void updateLevels() = 0;

    // Master 0 is the grand master; master n >= 1 is a submaster in use: the one in column n of
    // the page the submaster window shows, or submaster n while that window is closed.
    virtual bool hasMaster(int master) const = 0;
    // Positions 0 (full) .. 255 (zero).
    virtual void setGrandMasterPosition(int position) = 0;
    virtual void setSubmasterPosition(int master, int position) = 0;

    // Gives the channels (1..channelCount(), others ignored) a kind, as one undoable edit.
    virtual void setChannelKinds(const std::vector<int>& channels, const ChannelKindSetting& setting) = 0;
};
