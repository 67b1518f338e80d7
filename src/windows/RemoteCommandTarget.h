#pragma once

#include "windows/ConsoleCommandTarget.h"

#include <functional>

// The command line as a show controller or tablet runs it: the same console actions as typed
// commands, but nobody is at the screen to close a message box, and the messages waiting for the
// window thread are not run in the middle of a command (they may be more remote messages).
// A message goes to the log instead.
class RemoteCommandTarget : public ConsoleCommandTarget {
public:
    using ConsoleCommandTarget::ConsoleCommandTarget;

    void setMessageLog(std::function<void(const QString&)> log) { log_ = std::move(log); }

    void letPendingEventsRun() override {}
    void showMessage(const QString& text) override
    {
        if (log_)
            log_(text);
    }

private:
    std::function<void(const QString&)> log_;
};
