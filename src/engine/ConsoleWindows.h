#pragma once

#include "engine/StartupSettings.h"

#include <QString>

// What start-up and shut-down need of the windows. The windows layer implements it; the
// faders window's opening runs startConsole and its closing runs stopConsole.
class ConsoleWindows {
public:
    virtual ~ConsoleWindows() = default;
    virtual void setFadersCaption(const QString& caption) = 0;
    // Builds the faders window's columns for the console's channel count.
    virtual void buildFadersWindow() = 0;
    // Shows the output monitor, the run console and the cue list window, in this order.
    virtual void showStartupWindows() = 0;
    // Places the windows from the settings, in the settings' order, creating (without showing)
    // those not open yet. A place is that of the window's frame, as currentPlacement reads it.
    virtual void applyPlacement(const WindowPlacement& placement) = 0;
    virtual WindowPlacement currentPlacement() const = 0;
    // Closes every window but the faders window, in shut-down order.
    virtual void closeOtherWindows() = 0;
    // Closing runs stopConsole; opening runs startConsole.
    virtual void closeFadersWindow() = 0;
    virtual void openFadersWindow() = 0;
};
