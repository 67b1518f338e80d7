#pragma once

#include "command/CommandTarget.h"

#include <functional>

class Console;
class RunConsole;
class SubmasterBank;

// The command line acting on the console: the fader banks and the cue table of the store, Go and
// the fade time of the run console, the grand master, and the submasters: while the submaster
// window is shown, the columns of its page through their scrollers, as a move of that scroller
// does; while it is closed, submaster n itself (the first page), as the window would open on it.
class ConsoleCommandTarget : public CommandTarget {
public:
    ConsoleCommandTarget(Console& console, RunConsole& run, SubmasterBank& submasters);

    // Whether the submaster window is on the screen now; unset: it never is.
    void setSubmasterWindowShown(std::function<bool()> shown) { submasterWindowShown_ = std::move(shown); }

    int channelCount() const override;
    int crossfaderPosition() const override;
    void go() override;
    void setFadeTimeText(const QString& seconds) override;
    void recordCue(CommandScene scene, const QString& cueNumber) override;
    void loadCue(CommandScene scene, const QString& cueNumber) override;
    void letPendingEventsRun() override;
    void setFaderPosition(CommandScene scene, int channel, int position) override;
    void updateLevels() override;
    QString setCueTiming(const QString& line) override;
    bool hasMaster(int master) const override;
    void setGrandMasterPosition(int position) override;
    void setSubmasterPosition(int master, int position) override;
    void setChannelKinds(const std::vector<int>& channels, const ChannelKindSetting& setting) override;

private:
    Console& console_;
    RunConsole& run_;
    SubmasterBank& submasters_;
    std::function<bool()> submasterWindowShown_;
    bool windowShown() const { return submasterWindowShown_ && submasterWindowShown_(); }
};
