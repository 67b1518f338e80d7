#pragma once

#include "command/CommandTarget.h"

class Console;
class DialogService;
class RunConsole;
class SubmasterBank;

// The command line acting on the console: the fader banks and the cue table of the store, Go and
// the fade time of the run console, the grand master, and the submaster columns of the current
// page through their scrollers, as a move of that scroller does.
class ConsoleCommandTarget : public CommandTarget {
public:
    ConsoleCommandTarget(Console& console, RunConsole& run, SubmasterBank& submasters,
                         DialogService& dialogs);

    int channelCount() const override;
    int crossfaderPosition() const override;
    void go() override;
    void setFadeTimeText(const QString& seconds) override;
    void recordCue(CommandScene scene, const QString& cueNumber) override;
    void loadCue(CommandScene scene, const QString& cueNumber) override;
    void letPendingEventsRun() override;
    void setFaderPosition(CommandScene scene, int channel, int position) override;
    void updateLevels() override;
    bool hasMaster(int master) const override;
    void showMessage(const QString& text) override;
    void setGrandMasterPosition(int position) override;
    void setSubmasterPosition(int master, int position) override;

private:
    Console& console_;
    RunConsole& run_;
    SubmasterBank& submasters_;
    DialogService& dialogs_;
};
