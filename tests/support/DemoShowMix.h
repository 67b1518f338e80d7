#pragma once

#include "engine/Console.h"
#include "engine/ShowCommands.h"
#include "patch/SoftPatch.h"
#include "support/ScriptedDialogs.h"

#include <QByteArray>
#include <QString>
#include <functional>

// The 512 DMX slots the console's mixer makes for a show as it loads (its first cue in Scene A,
// its second in Scene B, through its patch) with the crossfader at `crossfader`, after `change`
// if one is given: computed on a console of its own, to compare with what the program under test
// puts out.
inline QByteArray mixedSlotsOfShow(const QString& showPath, int crossfader = 0,
                                   const std::function<void(Console&)>& change = {})
{
    Console console;
    ScriptedDialogs dialogs;
    SoftPatch patch(console, dialogs);
    ShowCommands shows(console, dialogs);
    shows.setPatchLoader([&](const QString& path) { patch.loadPatch(path); });
    console.setNumChannels(16);
    console.resetFaderBank();
    shows.loadShow(showPath);
    console.setCrossfader(crossfader);
    if (change)
        change(console);
    console.updateLevels();
    return QByteArray(reinterpret_cast<const char*>(console.dmxOut.data() + 1), Console::kSlots);
}
