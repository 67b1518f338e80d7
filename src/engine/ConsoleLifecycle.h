#pragma once

#include "platform/Platform.h"

#include <QString>
#include <functional>

class Console;
class ConsoleWindows;
class OutputRouting;

// Start-up, shut-down and the change of the channel count.
class ConsoleLifecycle {
public:
    ConsoleLifecycle(Console& console, Platform platform, OutputRouting& output, ConsoleWindows& windows);

    // The show file's load and the Save Show command, supplied by the show module.
    void setShowOperations(std::function<void(const QString& path)> loadShow, std::function<void()> saveShow);

    // Resets what shows the patch (the patch listing) when start-up sets the one-to-one patch.
    void setPatchResetHook(std::function<void()> reset) { resetPatchListing_ = std::move(reset); }

    // Starts or stops Art-Net after the console's choice, supplied by the output layer.
    void setArtNetChoiceHook(std::function<void()> apply) { applyArtNetChoice_ = std::move(apply); }

    void startConsole();
    void stopConsole();
    void exitConsole();
    void askChannelCount();
    void reloadWindows();

private:
    Console& console_;
    Platform platform_;
    OutputRouting& output_;
    ConsoleWindows& windows_;
    std::function<void(const QString&)> loadShow_;
    std::function<void()> saveShow_;
    std::function<void()> applyArtNetChoice_;
    std::function<void()> resetPatchListing_;
};
