#pragma once

#include "platform/Platform.h"
#include "support/FakeHelp.h"
#include "support/FakeMidiPorts.h"
#include "support/FakeOscServer.h"
#include "support/FakePrinter.h"
#include "support/ManualClock.h"
#include "support/MemorySettings.h"
#include "support/ScriptedDialogs.h"

#include <QTemporaryDir>

// Recovery copies, running-markers and backups of a test process go to a state folder of its own
// (removed when the process ends), never into the user's.
inline bool isolateStateFolder()
{
    static QTemporaryDir folder;
    qputenv("XDG_STATE_HOME", QFile::encodeName(folder.path()));
    return true;
}
inline const bool kStateFolderIsolated = isolateStateFolder();

// All fake platform services in one place for a test.
struct FakePlatform {
    ScriptedDialogs dialogs;
    MemorySettings settings;
    ManualClock clock;
    FakeHelp help;
    FakePrinter printer;
    FakeMidiPorts midi;
    FakeOscServer osc;
    Platform platform() { return Platform{dialogs, settings, clock, help, printer, midi, osc}; }
    // With a real OSC server, for tests that send datagrams to the console.
    Platform platform(OscServer& oscServer) { return Platform{dialogs, settings, clock, help, printer, midi, oscServer}; }
};
