#pragma once

#include "remote/RemoteState.h"

class Console;
class RunConsole;

// What the console shows now, as the feedback to fader boxes and tablets needs it.
class RemoteStateReader {
public:
    RemoteStateReader(const Console& console, const RunConsole& run);

    RemoteState read() const;

private:
    const Console& console_;
    const RunConsole& run_;
};
