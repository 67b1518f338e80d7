#pragma once

#include "engine/Console.h"
#include "engine/CueTable.h"
#include "engine/ShowCommands.h"
#include "support/FakePlatform.h"
#include "support/RecordingOutput.h"

#include <QStringList>

// A console of a few channels whose cue table holds the given cues (cue number, fade, title,
// levels...), with fake dialogs and help and the show commands over them.
struct CueListFixture {
    explicit CueListFixture(int channels = 4, const QList<QStringList>& cues = {})
    {
        console.setOutputRouting(&output);
        console.setNumChannels(channels);
        table().resetCueTable();
        std::vector<CueTable::Row> rows;
        for (const QStringList& cue : cues)
            rows.push_back(CueTable::Row{std::vector<QString>(cue.begin(), cue.end()), false});
        if (!rows.empty())
            table().replaceRows(rows);
    }
    CueTable& table() { return console.cueTable(); }
    int rowOf(const QString& cueNumber)
    {
        for (int r = 1; r <= table().rowCount(); ++r)
            if (table().cell(r, 0) == cueNumber)
                return r;
        return -1;
    }
    QStringList cueNumbers()
    {
        QStringList numbers;
        for (int r = 1; r <= table().rowCount(); ++r)
            numbers << table().cell(r, 0);
        return numbers;
    }

    RecordingOutput output;
    Console console;
    FakePlatform fakes;
    ShowCommands shows{console, fakes.dialogs};
};

// Three titled cues over four channels.
inline QList<QStringList> threeCues()
{
    return {{"1", "3", "Warm", "10", "20", "30", "40"},
            {"2", "5", "Cold", "0", "50", "100", "0"},
            {"3", "2", "Blue", "100", "0", "33.5", ""}};
}
