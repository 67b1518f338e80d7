#pragma once

#include "engine/Console.h"
#include "engine/CueTable.h"
#include "engine/RollingBackups.h"
#include "engine/ShowCommands.h"
#include "patch/SoftPatch.h"
#include "support/RecordingOutput.h"
#include "support/ScriptedDialogs.h"

#include <QTemporaryDir>

// A console of `channels` channels with its show and patch commands on scripted dialogs, saves
// stamped with `date` and keeping their backups in a state folder of its own.
struct ShowAndPatch {
    ShowAndPatch(int channels, const QString& date)
    {
        console.setOutputRouting(&output);
        console.setNumChannels(channels);
        console.cueTable().resetCueTable();
        commands.setDateText([date] { return date; });
        commands.setBackups(&backups);
        commands.setPatchLoader([this](const QString& path) { soft.loadPatch(path); });
        soft.setBackups(&backups);
        console.showName = QStringLiteral("Evening");
    }

    QTemporaryDir state;
    RecordingOutput output;
    Console console;
    ScriptedDialogs dialogs;
    ShowCommands commands{console, dialogs};
    SoftPatch soft{console, dialogs, [] { return QStringLiteral("saved"); }};
    RollingBackups backups{state.filePath(QStringLiteral("backups")), RollingBackups::kDefaultCount};
};
