#pragma once

#include "windows/ConsoleCommandTarget.h"


// The command line as a show controller or tablet runs it: the same console actions as typed
// commands, but the messages waiting for the window thread are not run in the middle of a command
// (they may be more remote messages).
class RemoteCommandTarget : public ConsoleCommandTarget {
public:
    using ConsoleCommandTarget::ConsoleCommandTarget;

    void letPendingEventsRun() override {}
};
