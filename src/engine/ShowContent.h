#pragma once

#include "engine/CueTable.h"

#include <QString>
#include <vector>

// Everything a show file holds, read in full before any of it reaches the console.
struct ShowContent {
    struct Submaster {
        QString label;
        double cue = 0;
        // Kept as the file has them (a level of 300 or -5, a flag of -1 or 7): the mixer takes
        // them as they are, and a save writes them back unchanged.
        int level = 0;
        int independent = 0;
        int ltp = 0;
    };

    bool currentFormat = false;
    QString name;
    QString date;
    int channels = 0;
    int submasterCount = 0; // current format only
    QString patchFile;      // current format only
    std::vector<QString> labels;
    bool hasSubmasterBlock = false;
    std::vector<Submaster> submasters;
    std::vector<CueTable::Row> cues; // in file order
};
