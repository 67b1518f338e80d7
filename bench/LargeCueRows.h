#pragma once

#include "engine/Console.h"
#include "engine/CueTable.h"

#include <vector>

// The cue rows of a large show for benchmarks: cues 1..cues, fade time 2, a title each, and a
// level in every channel, shared level texts as a loaded show holds them.
inline std::vector<CueTable::Row> largeCueRows(int cues, int channels)
{
    std::vector<CueTable::Row> rows;
    rows.reserve(std::size_t(cues));
    for (int cue = 1; cue <= cues; ++cue) {
        CueTable::Row row;
        row.cells.reserve(std::size_t(channels) + 3);
        row.cells.push_back(QString::number(cue));
        row.cells.push_back(QStringLiteral("2"));
        row.cells.push_back(QStringLiteral("Cue ") + QString::number(cue));
        for (int c = 0; c < channels; ++c)
            row.cells.push_back(CueTable::levelText((cue * 7 + c * 13) % 101));
        rows.push_back(std::move(row));
    }
    return rows;
}

// A console of `channels` channels sending to `output`, its cue table holding the large rows.
inline void loadLargeCueTable(Console& console, OutputRouting& output, int cues, int channels)
{
    console.setOutputRouting(&output);
    console.setNumChannels(channels);
    console.cueTable().resetCueTable();
    console.cueTable().replaceRows(largeCueRows(cues, channels));
}
