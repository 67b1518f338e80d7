#pragma once

#include <QString>

// One row of the patch listing: a DMX channel and the fader that feeds it, both as the texts the
// operator typed or the file held (they are not normalised).
struct PatchRow {
    QString dmxText;
    QString faderText;
};
