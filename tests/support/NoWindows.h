#pragma once

#include "engine/ConsoleLifecycle.h"
#include "engine/ConsoleWindows.h"
#include "engine/StartupSettings.h"

// The console's windows left out: start-up and shut-down run without any. Given a lifecycle,
// closing and opening the faders window run its stop and start as the real window set does.
class NoWindows : public ConsoleWindows {
public:
    void setFadersCaption(const QString&) override {}
    void buildFadersWindow() override {}
    void showStartupWindows() override {}
    void applyPlacement(const WindowPlacement&) override {}
    WindowPlacement currentPlacement() const override { return {}; }
    void closeOtherWindows() override {}
    void closeFadersWindow() override
    {
        if (lifecycle)
            lifecycle->stopConsole();
    }
    void openFadersWindow() override
    {
        if (lifecycle)
            lifecycle->startConsole();
    }

    ConsoleLifecycle* lifecycle = nullptr;
};
