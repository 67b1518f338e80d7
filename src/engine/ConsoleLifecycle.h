#pragma once

#include "platform/Platform.h"

#include <QString>
#include <functional>

class ChangeMark;
class Console;
class ConsoleWindows;
class OutputRouting;

// Start-up, shut-down and the change of the channel count.
class ConsoleLifecycle {
public:
    ConsoleLifecycle(Console& console, Platform platform, OutputRouting& output, ConsoleWindows& windows);

    // The show file's load and the Save Show command, supplied by the show module.
    void setShowOperations(std::function<void(const QString& path)> loadShow, std::function<void()> saveShow);

    // The patch window's Save command, offered when the program ends with unsaved patch edits.
    void setPatchSave(std::function<void()> savePatch) { savePatch_ = std::move(savePatch); }

    // Resets what shows the patch (the patch listing) when start-up sets the one-to-one patch.
    void setPatchResetHook(std::function<void()> reset) { resetPatchListing_ = std::move(reset); }

    // Starts or stops Art-Net after the console's choice, supplied by the output layer.
    void setArtNetChoiceHook(std::function<void()> apply) { applyArtNetChoice_ = std::move(apply); }

    // Asks about the changes a console that did not close properly left, before any show loads and
    // before the output device opens. `offer` is true when a show was restored (the last show is
    // then not loaded); `finish` follows once the show is in place.
    void setRecovery(std::function<bool()> offer, std::function<void()> finish)
    {
        offerRecovery_ = std::move(offer);
        finishRecovery_ = std::move(finish);
    }

    // A show named on the command line: the first start loads it instead of the last show.
    void setFirstShow(const QString& path) { firstShow_ = path; }
    // The demo show the package installs (empty when it is not there): the very first start opens
    // it when there is no show at the default path.
    void setDemoShow(const QString& path) { demoShow_ = path; }

    // What stopConsole asks before it stops.
    enum class Questions {
        YesNoCancel, // the operator closes the console: Cancel keeps it running
        None,        // the console must end (a termination signal): nothing is asked
    };

    void startConsole();
    // Offers to save a changed show, then a changed patch, then writes the settings and closes
    // the other windows and the output device. False (and nothing stopped) when the operator
    // cancels a question, or a save they asked for did not happen.
    bool stopConsole(Questions questions = Questions::YesNoCancel);
    // Closes the console as Exit does: once the operator has answered every question and the stop
    // goes ahead, the output goes dark and that frame reaches every output before they close. A
    // cancelled question leaves the output untouched.
    void exitConsole();
    void askChannelCount();
    void reloadWindows();
    // From the close to the reopening of the windows for a new channel count.
    bool rebuilding() const { return rebuilding_; }

private:
    QString showToOpen(bool firstStart);
    bool offerToSave(Questions questions);
    bool offerToSave(const QString& question, const ChangeMark& changed, const std::function<void()>& save);

    Console& console_;
    Platform platform_;
    OutputRouting& output_;
    ConsoleWindows& windows_;
    std::function<void(const QString&)> loadShow_;
    std::function<void()> saveShow_;
    std::function<void()> savePatch_;
    bool running_ = false;
    bool reloading_ = false;
    bool rebuilding_ = false;
    bool exiting_ = false; // Exit was chosen: the output goes dark once nothing can cancel the stop
    std::function<void()> applyArtNetChoice_;
    std::function<void()> resetPatchListing_;
    std::function<bool()> offerRecovery_;
    std::function<void()> finishRecovery_;
    QString firstShow_;
    QString demoShow_;
};
